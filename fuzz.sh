#!/usr/bin/env bash
# Runs every libFuzzer target (or the ones named) for SECONDS each (default 60):
#   ./fuzz.sh [SECONDS] [TARGET...]
# Builds them with clang in build-fuzz/ (scripts/deps.sh --fuzz installs clang; JOBS=N builds
# with N jobs instead of every core). New inputs
# go to build-fuzz/corpus/NAME; a crash is written to build-fuzz/artifacts/ and fails the run:
# copy it into fuzz/corpus/NAME so the test suite replays it from then on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
all=(consent_body counts script store_file font_table)
seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  case " ${all[*]} " in *" $t "*) ;; *) echo "fuzz.sh: no target \"$t\" (targets: ${all[*]})" >&2; exit 2 ;; esac
done
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh needs clang: scripts/deps.sh --fuzz" >&2
  exit 1
fi
# Release: clang cannot emit full debug info for our coroutines with the fuzzer on.
CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-fuzz" -DCMAKE_BUILD_TYPE=Release -DVANTOR_FUZZ=ON -DVANTOR_TESTS=OFF -DVANTOR_BENCH=OFF
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$here/build-fuzz/artifacts"
status=0
printf '%-14s %12s %8s %8s %8s %s\n' target runs seconds cov ft result
for t in "${targets[@]}"; do
  mkdir -p "$here/build-fuzz/corpus/$t"
  log="$here/build-fuzz/fuzz_$t.log"
  result=ok
  "$here/build-fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 \
    -artifact_prefix="$here/build-fuzz/artifacts/${t}-" \
    "$here/build-fuzz/corpus/$t" "$here/fuzz/corpus/$t" >"$log" 2>&1 || { result="CRASH (see $log)"; status=1; }
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  # The last status line carries the edges covered (cov) and the features seen (ft).
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')"
  ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo '?')"
  printf '%-14s %12s %8s %8s %8s %s\n' "$t" "$runs" "$seconds" "$cov" "$ft" "$result"
done
exit $status
