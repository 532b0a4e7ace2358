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

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
printf 'press AcceptButton\ntype NameInput Bench\npress SaveButton\n' >"$tmp/make.txt"
printf 'draw\n' >"$tmp/draw.txt"
"$b/vantor-boxes" --headless --script "$tmp/make.txt" --profile "$tmp/p.db" 2>/dev/null

peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
echo "headless driver, hub drawn once: peak $(peak "$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db") KB"

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  Xvfb :77 -screen 0 1080x1920x24 >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:77
  sleep 1
fi
if [ -n "${DISPLAY:-}" ]; then
  echo "bare SDL2 window, clearing only, 3 s: peak $(peak "$b/vantor_bare_window" 3) KB"
  echo "bare SDL2 window, one rect and one texture, 3 s: peak $(peak "$b/vantor_bare_window" 3 draw) KB"
  ( sleep 3; pkill -TERM -f "^[^ ]*vantor-boxes --profile $tmp/p.db" ) &
  echo "game window on the hub, 3 s: peak $(peak "$b/vantor-boxes" --profile "$tmp/p.db") KB"
  "$here/bench/window_bench.sh" "$b" "$tmp/p.db" 5 4
  "$here/bench/idle_window.sh" "$b" "$tmp/p.db" 7 5
  if command -v xdotool >/dev/null; then "$here/bench/window_bench.sh" "$b" "$tmp/p.db" 5 4 wheel; fi
fi
