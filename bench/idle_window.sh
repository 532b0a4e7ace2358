#!/usr/bin/env bash
# Under an X display: the game's window left alone on a screen beside the bare SDL2 window that
# draws one full-screen picture each frame, interleaved, RUNS rounds. Process CPU a second (the
# run time of all its threads, from /proc/PID/task/*/schedstat) over SECONDS once settled, and
# frames presented a second. The game runs twice a round: as the profile has it, and with
# "Reduce motion" on (the profile's reduceMotion set to "1" for that run and back after).
# Usage: idle_window.sh BUILD_DIR PROFILE_DB [RUNS] [SECONDS]
set -euo pipefail
b="$1" profile="$2" runs="${3:-7}" secs="${4:-5}" screen=hub
probe="$b/libvantor_present_probe.so"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# cpu PID -> nanoseconds run by all its threads so far
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
frames() { awk '{print $1}' "$1.count" 2>/dev/null || echo 0; }

setMotion() { printf 'set reduceMotion %s\n' "$1" >"$tmp/m.txt"
  "$b/vantor-boxes" --headless --script "$tmp/m.txt" --profile "$profile" >/dev/null 2>&1; }

# measure NAME CMD...: one run; appends "cpu_share fps" to $tmp/NAME
measure() {
  local name="$1"; shift
  local out="$tmp/probe-$name"; rm -f "$out" "$out.count"
  PRESENT_PROBE_OUT="$out" LD_PRELOAD="$probe" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2  # started, faded in and settled
  local a0 f0; a0=$(cpu $pid); f0=$(frames "$out"); local t0; t0=$(date +%s%N)
  sleep "$secs"
  local a1 f1; a1=$(cpu $pid); f1=$(frames "$out"); local t1; t1=$(date +%s%N)
  kill -TERM $pid; wait $pid || true
  awk -v a0="$a0" -v a1="$a1" -v f0="$f0" -v f1="$f1" -v t0="$t0" -v t1="$t1" \
    'BEGIN { s = (t1 - t0) / 1e9; printf "%.5f %.2f\n", (a1 - a0) / 1e9 / s, (f1 - f0) / s }' >>"$tmp/$name"
}

stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
ratio() { paste -d' ' "$tmp/$1" "$tmp/$2" | awk '{printf "%.3f\n", $1 / $3}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

printf 'get reduceMotion\n' >"$tmp/g.txt"
before=$("$b/vantor-boxes" --headless --script "$tmp/g.txt" --profile "$profile" 2>/dev/null | sed -n 's/^reduceMotion=//p')
for ((i = 0; i < runs; i++)); do
  measure picture "$b/vantor_bare_window" 60 picture
  setMotion 0; measure game "$b/vantor-boxes" --profile "$profile"
  setMotion 1; measure still "$b/vantor-boxes" --profile "$profile"
done
setMotion "${before:-0}"

echo "idle $screen window, $runs interleaved rounds of $secs s each, min/median/max"
echo "  process CPU (cores): bare picture $(stats picture 1), $screen $(stats game 1), $screen with reduce motion $(stats still 1)"
echo "  frames presented a second: bare picture $(stats picture 2), $screen $(stats game 2), reduce motion $(stats still 2)"
echo "  $screen / bare picture, CPU: $(ratio game picture)  (goal <= 0.25)"
echo "  $screen with reduce motion / bare picture, CPU: $(ratio still picture)  (goal <= 0.05)"
