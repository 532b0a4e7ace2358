#!/usr/bin/env bash
# Under an X display: the game's window beside the bare SDL2 window, interleaved, RUNS rounds.
# Process CPU (and the main thread's) per frame presented while showing a screen, frames a
# second, start to first frame presented, and quit request (SIGTERM, which SDL turns into a quit)
# to exit.
# Usage: window_bench.sh BUILD_DIR PROFILE_DB [RUNS] [SECONDS]
set -euo pipefail
b="$1" profile="$2" runs="${3:-5}" secs="${4:-4}"
probe="$b/libvantor_present_probe.so"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)

# cpu PID -> "process_ticks main_thread_ticks"
cpu() { echo "$(awk '{print $14+$15}' /proc/$1/stat) $(awk '{print $14+$15}' /proc/$1/task/$1/stat)"; }

frames() { awk '{print $1}' "$1.count" 2>/dev/null || echo 0; }

# measure NAME CMD...: one run; appends "cpu_ms main_ms first_ms exit_ms fps" to $tmp/NAME
measure() {
  local name="$1"; shift
  local out="$tmp/probe-$name"; rm -f "$out"
  local t0; t0=$(date +%s%N)
  PRESENT_PROBE_OUT="$out" LD_PRELOAD="$probe" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 1.5  # started and settled
  local a; a="$(cpu $pid) $(frames "$out")"
  sleep "$secs"
  local z; z="$(cpu $pid) $(frames "$out")"
  local q; q=$(date +%s%N)
  kill -TERM $pid
  wait $pid || true
  local e; e=$(date +%s%N)
  local first; first=$(awk '$1=="first"{print $2}' "$out")
  awk -v a="$a" -v z="$z" -v hz="$hz" -v s="$secs" -v t0="$t0" -v f="$first" -v q="$q" -v e="$e" 'BEGIN {
    split(a, A, " "); split(z, Z, " "); n = Z[3] - A[3]; if (n < 1) n = 1
    printf "%.3f %.3f %.1f %.1f %.1f\n", (Z[1]-A[1]) * 1000 / hz / n, (Z[2]-A[2]) * 1000 / hz / n,
      (f - t0) / 1e6, (e - q) / 1e6, n / s }' >>"$tmp/$name"
}

for ((i = 0; i < runs; i++)); do
  measure bare "$b/vantor_bare_window" 60
  measure picture "$b/vantor_bare_window" 60 picture
  measure hub "$b/vantor-boxes" --profile "$profile"
done

# stats NAME COLUMN -> "min/median/max"
stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
# ratio A B COLUMN -> min/median/max of A/B taken run by run
ratio() { paste -d' ' "$tmp/$1" "$tmp/$2" | awk -v c="$3" -v n="$(awk 'NR==1{print NF}' "$tmp/$1")" '{printf "%.2f\n", $c / $(c+n)}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

echo "window figures, $runs interleaved runs of $secs s each, min/median/max"
echo "  process CPU ms per frame: bare clear $(stats bare 1), bare picture $(stats picture 1), hub $(stats hub 1)"
echo "  main thread CPU ms per frame: bare clear $(stats bare 2), bare picture $(stats picture 2), hub $(stats hub 2)"
echo "  hub / bare picture, process CPU: $(ratio hub picture 1); hub / bare clear: $(ratio hub bare 1)"
echo "  start to first frame ms: bare $(stats bare 3), hub $(stats hub 3); hub / bare $(ratio hub bare 3)"
echo "  quit request to exit ms: bare $(stats bare 4), hub $(stats hub 4)"
echo "  frames a second: bare clear $(stats bare 5), bare picture $(stats picture 5), hub $(stats hub 5)"
