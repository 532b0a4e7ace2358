#!/usr/bin/env bash
# The reliability trials (long; CI does not run them): ./tests/reliability/run.sh [--quick] [FUZZ_SECONDS]
# Kill -9 during play, damaged files by kind, two copies, unwritable stores, a disk filling,
# power cuts through a VFS shim; other names of one profile, URI-like names, export targets,
# the lock, refusals in words, damaged layout bytes; then every fuzz target. Prints one table.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
quick=""
if [ "${1:-}" = "--quick" ]; then quick="--quick"; shift; fi
fuzz_seconds="${1:-60}"
"$here/scripts/build.sh" "$here/build" >/dev/null
"$here/build/vantor_reliability" "$here/build/vantor-boxes" $quick
echo
if command -v clang++ >/dev/null; then "$here/fuzz.sh" "$fuzz_seconds"; else echo "fuzzing skipped: no clang (scripts/deps.sh --fuzz)"; fi
