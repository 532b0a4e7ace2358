#!/usr/bin/env bash
# Installs and builds what is missing, then runs every test twice: a plain build, then one
# with AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run; then
# builds the game for the browser and plays it in headless Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
"$here/scripts/deps.sh"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The tests that draw with the window's OpenGL renderer (software GL here) need an X display:
# without one, a virtual one; should it not start, those tests skip as they would anyway.
source "$here/scripts/xvfb.sh"
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT

echo "== build and test"
"$here/scripts/build.sh" "$here/build" -DVANTOR_WERROR=ON
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

echo "== build and test with sanitizers"
# Without a display, as the build's own steps run the game's tools too: the GL and desktop
# libraries' allocations (some in libraries they unload) would read as leaks.
unset DISPLAY
"$here/scripts/build.sh" "$here/build-sanitize" -DVANTOR_SANITIZE=ON -DVANTOR_BENCH=OFF -DVANTOR_WERROR=ON
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs"

echo "== web build and browser test"
# The same game for the browser (Emscripten), played in headless Chromium and set against the
# plain build's headless frame.
"$here/scripts/web.sh" build
"$here/scripts/web.sh" test "$here/build/vantor-boxes"
