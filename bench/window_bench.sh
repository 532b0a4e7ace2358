#!/usr/bin/env bash
# Under an X display: the game's window beside the bare SDL2 window, interleaved, RUNS rounds.
# Process CPU (and the main thread's) per frame presented while showing a screen, frames a
# second, start to first frame presented, and quit request (SIGTERM, which SDL turns into a quit)
# to exit: to the program's exit call (_exit or _Exit, or exit's handlers after main returned), and
# to wait() returning, which adds the system's teardown of the process.
# With `wheel`, the game's window while the prize wheel spins (xdotool presses the hub's wheel
# control and SPIN) beside the bare window that draws one full-screen picture, instead.
# Usage: window_bench.sh BUILD_DIR PROFILE_DB [RUNS] [SECONDS] [wheel]
set -euo pipefail
b="$1" profile="$2" runs="${3:-5}" secs="${4:-4}" mode="${5:-hub}"
probe="$b/libvantor_present_probe.so"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)

# cpu PID -> "process_ticks main_thread_ticks"
cpu() { echo "$(awk '{print $14+$15}' /proc/$1/stat) $(awk '{print $14+$15}' /proc/$1/task/$1/stat)"; }

frames() { awk '{print $1}' "$1.count" 2>/dev/null || echo 0; }

# measure NAME CMD...: one run; appends "cpu_ms main_ms first_ms gone_ms fps exit_ms" to $tmp/NAME
measure() {
  local name="$1"; shift
  local out="$tmp/probe-$name"; rm -f "$out"
  local t0; t0=$(date +%s%N)
  PRESENT_PROBE_OUT="$out" LD_PRELOAD="$probe" "$@" >/dev/null 2>"$tmp/err-$name" &
  local pid=$!
  if [ -n "${prepare:-}" ]; then "$prepare" "$pid"; fi
  sleep 1.5  # started and settled
  local a; a="$(cpu $pid) $(frames "$out")"
  sleep "$secs"
  local z; z="$(cpu $pid) $(frames "$out")"
  local q; q=$(date +%s%N)
  kill -TERM $pid
  wait $pid || true
  if [ -n "${check:-}" ]; then "$check" "$tmp/err-$name"; fi
  local e; e=$(date +%s%N)
  local first; first=$(awk '$1=="first"{print $2}' "$out")
  local x; x=$(awk '$1=="exit"{v=$2} END{print v}' "$out")
  awk -v a="$a" -v z="$z" -v hz="$hz" -v s="$secs" -v t0="$t0" -v f="$first" -v q="$q" -v e="$e" -v x="$x" 'BEGIN {
    split(a, A, " "); split(z, Z, " "); n = Z[3] - A[3]; if (n < 1) n = 1
    printf "%.3f %.3f %.1f %.1f %.1f %.1f\n", (Z[1]-A[1]) * 1000 / hz / n, (Z[2]-A[2]) * 1000 / hz / n,
      (f - t0) / 1e6, (e - q) / 1e6, n / s, (x - q) / 1e6 }' >>"$tmp/$name"
}

# stats NAME COLUMN -> "min/median/max"
stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
# ratio A B COLUMN -> min/median/max of A/B taken run by run
ratio() { paste -d' ' "$tmp/$1" "$tmp/$2" | awk -v c="$3" -v n="$(awk 'NR==1{print NF}' "$tmp/$1")" '{printf "%.2f\n", $c / $(c+n)}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

# The hub's wheel control, then SPIN, pressed in the window (the default 540 x 960: half the
# canvas's units).
spin() {
  local w; w=$(xdotool search --sync --onlyvisible --pid "$1" | head -n 1)
  sleep 1
  xdotool mousemove --window "$w" 386 792 click 1  # PlayButton
  sleep 1
  xdotool mousemove --window "$w" 270 690 click 1  # Go
}
# A run counts only if the wheel spun and had not paid when it ended (a wheel that stood still
# would also show as fewer frames a second).
stillSpinning() {
  if grep -q "^Prize: " "$1"; then echo "the wheel stopped within the measurement; use another seed" >&2; exit 1; fi
  grep -q "^Animation Curve" "$1" || { echo "the wheel did not spin" >&2; exit 1; }
}

if [ "$mode" = wheel ]; then
  command -v xdotool >/dev/null || { echo "the wheel run needs xdotool" >&2; exit 1; }
  printf 'set tickets 10\n' >"$tmp/tickets.txt"
  for ((i = 0; i < runs; i++)); do
    measure picture "$b/vantor_bare_window" 60 picture
    "$b/vantor-boxes" --headless --script "$tmp/tickets.txt" --profile "$profile" >/dev/null 2>&1
    # Seed 3 draws a ten-second spin: it turns all through the measurement.
    prepare=spin check=stillSpinning measure wheel "$b/vantor-boxes" --profile "$profile" --seed 3
  done
  echo "spinning wheel window figures, $runs interleaved runs of $secs s each, min/median/max"
  echo "  process CPU ms per frame: bare picture $(stats picture 1), wheel $(stats wheel 1)"
  echo "  main thread CPU ms per frame: bare picture $(stats picture 2), wheel $(stats wheel 2)"
  echo "  wheel / bare picture, process CPU: $(ratio wheel picture 1); main thread: $(ratio wheel picture 2)"
  echo "  frames a second: bare picture $(stats picture 5), wheel $(stats wheel 5)"
  exit 0
fi

for ((i = 0; i < runs; i++)); do
  measure bare "$b/vantor_bare_window" 60
  measure picture "$b/vantor_bare_window" 60 picture
  measure hub "$b/vantor-boxes" --profile "$profile"
done

echo "window figures, $runs interleaved runs of $secs s each, min/median/max"
echo "  process CPU ms per frame: bare clear $(stats bare 1), bare picture $(stats picture 1), hub $(stats hub 1)"
echo "  main thread CPU ms per frame: bare clear $(stats bare 2), bare picture $(stats picture 2), hub $(stats hub 2)"
echo "  hub / bare picture, process CPU: $(ratio hub picture 1); hub / bare clear: $(ratio hub bare 1)"
# The clearing window draws nothing, so its first frame pays none of the renderer's first-draw
# costs (a software GL compiles its shaders on the first draw); the picture window draws one.
echo "  start to first frame ms: bare clear $(stats bare 3), bare picture $(stats picture 3), hub $(stats hub 3)"
echo "  start to first frame, hub / bare clear: $(ratio hub bare 3); hub / bare picture: $(ratio hub picture 3)"
echo "  quit request to exit call ms: bare $(stats bare 6), hub $(stats hub 6)"
echo "  quit request to process gone (wait returned) ms: bare $(stats bare 4), hub $(stats hub 4)"
echo "  frames a second: bare clear $(stats bare 5), bare picture $(stats picture 5), hub $(stats hub 5)"
