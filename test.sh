#!/usr/bin/env bash
# Installs and builds what is missing, then runs every test twice: a plain build, then one
# with AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
"$here/scripts/deps.sh"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== build and test"
"$here/scripts/build.sh" "$here/build" -DVANTOR_WERROR=ON
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

echo "== build and test with sanitizers"
"$here/scripts/build.sh" "$here/build-sanitize" -DVANTOR_SANITIZE=ON -DVANTOR_BENCH=OFF -DVANTOR_WERROR=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"
