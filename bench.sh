#!/usr/bin/env bash
# Builds and runs the benchmarks, then times the headless start and measures peak memory of the
# headless driver, the windowed game on the hub, and a bare SDL2 window beside it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" >/dev/null
b="$here/build"
export SDL_AUDIODRIVER=dummy

"$b/vantor_bench" --benchmark_min_time=0.5
"$here/bench/history_bench.sh" "$b" 7

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
printf 'press AcceptButton\ntype NameInput Bench\npress SaveButton\n' >"$tmp/make.txt"
printf 'draw\n' >"$tmp/draw.txt"
"$b/vantor-boxes" --headless --script "$tmp/make.txt" --profile "$tmp/p.db" 2>/dev/null

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
# peakFor SECONDS COMMAND...: the command's peak resident KB after SECONDS, when it is ended
# through its own pid.
peakFor() {
  local seconds="$1"; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  local kb; kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
  kill -TERM "$pid"; wait "$pid" || true
  echo "$kb"
}
echo "headless driver, hub drawn once: peak $(peak "$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db") KB"

source "$here/scripts/xvfb.sh"
if [ -n "${DISPLAY:-}" ]; then
  echo "bare SDL2 window, clearing only, 3 s: peak $(peak "$b/vantor_bare_window" 3) KB"
  echo "bare SDL2 window, one rect and one texture, 3 s: peak $(peak "$b/vantor_bare_window" 3 draw) KB"
  echo "game window on the hub, 3 s: peak $(peakFor 3 "$b/vantor-boxes" --profile "$tmp/p.db") KB"
  "$here/bench/window_bench.sh" "$b" "$tmp/p.db" 5 4
  "$here/bench/idle_window.sh" "$b" "$tmp/p.db" 7 5
  if command -v xdotool >/dev/null; then "$here/bench/window_bench.sh" "$b" "$tmp/p.db" 5 4 wheel; fi
fi
