#!/usr/bin/env bash
# Under an X display, with xdotool: the Collection screen in the game's window beside the bare
# SDL2 window of bench/bare_window.c (drawing one full-screen picture a frame), in turn, ROUNDS
# rounds, on a profile that owns all 53 Vantors (made through the headless driver).
#
# Press: the hub's Collection control clicked on a second visit, until the grid's first frame
# (the first present after the window kept the hub's last frame to fade from) is drawn
# (SDL_RenderPresent called) and shown (it returned). Timed from the release reaching the game
# (SDL_PollEvent handing it over) and from the click (just before xdotool runs). Beside it, the
# bare window's frame time and its release to the next frame shown.
# Scroll: two drags of the grid, up then down, 12 window pixels (24 canvas units) every 16 ms;
# frames a second, frame time (present to present) and process CPU per frame while dragging, and
# the bare window's frames a second under the same drags.
#
# Usage: collection_window.sh BUILD_DIR [ROUNDS] [GAME_BINARY] [OTHER_GAME_BINARY]
#   GAME_BINARY defaults to BUILD_DIR/vantor-boxes; with OTHER_GAME_BINARY (another build's), that
#   one runs in turn with the two and is reported beside them.
set -euo pipefail
b="$1" rounds="${2:-5}" game="${3:-$1/vantor-boxes}" other="${4:-}"
probe="$b/libvantor_present_probe.so"
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)
# The windows on the X display, whatever the shell set for the tests (their dummy driver shows
# no window at all).
export XDG_CACHE_HOME="$tmp/cache" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" SDL_VIDEODRIVER=x11

# The profile: every Vantor owned at level 3 with 12 points. The keys are read from the game's
# own collection grid (its cells are named after them), so the roster has one home.
profile="$tmp/owned53.db"
printf 'press AcceptButton\ntype NameInput Bench\npress SaveButton\nload Collection\ntree\n' >"$tmp/keys.txt"
keys=$("$b/vantor-boxes" --headless --script "$tmp/keys.txt" --profile "$tmp/keys.db" |
  grep -o '^ *Cell[A-Za-z0-9]* \[' | sed 's/^ *Cell//; s/ \[$//')
{
  printf 'wipe\nload Scene5\npress AcceptButton\ntype NameInput Bench\npress SaveButton\n'
  for k in $keys; do
    printf 'set %s2 12\nset %s3 3\n' "$k" "$k"
  done
  printf 'load Scene3\npress CollectionButton\ntext CollectedCount\nexpect CollectedCount: 53/53\n'
} >"$tmp/owned53.txt"
"$b/vantor-boxes" --headless --script "$tmp/owned53.txt" --profile "$profile" >/dev/null

cpu() { awk '{print $14+$15}' "/proc/$1/stat"; }
ns() { date +%s%N; }

# Window coordinates in the default 540 x 960 window (half the canvas's units).
collection=(153 757)  # the hub's CollectionButton
back=(65 47)          # BackButton
grip=(270 850)        # low on the grid

# drag WINDOW DY: 45 steps of DY pixels, 16 ms apart, the button held.
drag() {
  local steps=() i
  for ((i = 0; i < 45; i++)); do steps+=(mousemove_relative -- 0 "$2" sleep 0.016); done
  xdotool mousemove --window "$1" "${grip[0]}" "$(( $2 < 0 ? grip[1] : grip[1] - 45 * $2 ))" \
    mousedown 1 "${steps[@]}" mouseup 1
}

# window_of PID: the process's shown window, asked for again and again for at most 20 s (a
# search that waits for it waits for ever on a process that shows none).
window_of() {
  local w="" i
  for ((i = 0; i < 200; i++)); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  echo "no window for $1" >&2
  return 1
}

# round NAME CMD...: one run; appends to $tmp/NAME
#   "click_to_shown up_to_drawn up_to_shown presents_between fps frame_med frame_max cpu_per_frame"
round() {
  local name="$1"; shift
  local tr="$tmp/trace-$name"; rm -f "$tr"
  PRESENT_PROBE_TRACE="$tr" LD_PRELOAD="$probe" "$@" >/dev/null 2>"$tmp/err-$name" &
  local pid=$! w
  if ! w=$(window_of "$pid"); then
    kill -TERM "$pid" 2>/dev/null
    cat "$tmp/err-$name" >&2
    exit 1
  fi
  sleep 1.5
  if [ "$name" != bare ]; then
    # The first visit and back: the press measured is a second visit.
    xdotool mousemove --window "$w" "${collection[@]}" sleep 0.3 click 1 sleep 1.5
    xdotool mousemove --window "$w" "${back[@]}" sleep 0.3 click 1 sleep 1.5
  fi
  xdotool mousemove --window "$w" "${collection[@]}"
  sleep 0.5
  local click; click=$(ns)
  xdotool click 1
  sleep 1.5
  # CPU while dragging only, not while coasting between the drags.
  local c0; c0=$(cpu "$pid")
  local d0; d0=$(ns)
  drag "$w" -12
  local d1; d1=$(ns)
  local c1; c1=$(cpu "$pid")
  sleep 1
  local c2; c2=$(cpu "$pid")
  local d2; d2=$(ns)
  drag "$w" 12
  local d3; d3=$(ns)
  local c3; c3=$(cpu "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v click="$click" -v d0="$d0" -v d1="$d1" -v d2="$d2" -v d3="$d3" -v cpu=$((c1 - c0 + c3 - c2)) -v hz="$hz" \
      -v game=$([ "$name" != bare ] && echo 1 || echo 0) '
    $1 == "up" && up == "" && $2 >= click { up = $2 }
    $1 == "target" && up != "" && target == "" && $2 >= up { target = $2 }
    $1 == "present" {
      # The press: the first present after the mark (the game: the old frame kept; bare: the release).
      mark = game ? target : up
      if (up != "" && $2 >= up && first == "") { if (mark != "" && $2 >= mark) { first = $2; shown = $3 } else between++ }
      at = ($2 >= d0 && $3 <= d1) ? 1 : ($2 >= d2 && $3 <= d3) ? 2 : 0
      if (at) {
        n++
        if (at == was) iv[++k] = ($3 - last) / 1e6
        last = $3
      }
      was = at
    }
    END {
      if (first == "") { print "no first frame found" > "/dev/stderr"; exit 1 }
      for (i = 2; i <= k; i++) for (j = i; j > 1 && iv[j - 1] > iv[j]; j--) { t = iv[j]; iv[j] = iv[j - 1]; iv[j - 1] = t }
      secs = (d1 - d0 + d3 - d2) / 1e9
      printf "%.1f %.1f %.1f %d %.1f %.1f %.1f %.2f\n", (shown - click) / 1e6, (first - up) / 1e6,
        (shown - up) / 1e6, between, n / secs, iv[int((k + 1) / 2)], iv[k], cpu * 1000 / hz / (n ? n : 1)
    }' "$tr" >>"$tmp/$name"
}

# stats NAME COLUMN -> "min/median/max"
stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
# ratio A B COLA COLB -> min/median/max of A's COLA over B's COLB, round by round
ratio() { paste -d' ' "$tmp/$1" "$tmp/$2" | awk -v a="$3" -v b="$4" -v n="$(awk 'NR==1{print NF}' "$tmp/$1")" '{printf "%.2f\n", $a / $(b+n)}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

for ((i = 0; i < rounds; i++)); do
  round bare "$b/vantor_bare_window" 30 picture
  round game "$game" --profile "$profile"
  if [ -n "$other" ]; then round other "$other" --profile "$profile"; fi
done

echo "Collection in the window, $rounds rounds in turn with the bare window, min/median/max"
echo "  second visit, release to first frame drawn ms: $(stats game 2); shown: $(stats game 3)"
echo "  second visit, click to first frame shown ms: $(stats game 1)"
echo "  frames shown between the release and the first frame: $(stats game 4)"
echo "  bare window frame ms: $(stats bare 6); release to next frame shown: $(stats bare 3); click to it: $(stats bare 1)"
echo "  release to first frame drawn / bare frame: $(ratio game bare 2 6); shown / bare frame: $(ratio game bare 3 6)"
echo "  dragging the grid, frames a second: game $(stats game 5), bare $(stats bare 5); game / bare $(ratio game bare 5 5)"
echo "  dragging, frame ms median: game $(stats game 6), bare $(stats bare 6); worst frame: game $(stats game 7), bare $(stats bare 7)"
echo "  dragging, process CPU ms per frame: game $(stats game 8), bare $(stats bare 8); game / bare $(ratio game bare 8 8)"
if [ -n "$other" ]; then
  echo "  the other build: release to first frame drawn ms: $(stats other 2); shown: $(stats other 3); frames between: $(stats other 4)"
  echo "  the other build: shown / bare frame: $(ratio other bare 3 6); this build's shown / the other's: $(ratio game other 3 3)"
  echo "  the other build, dragging: frames a second $(stats other 5), frame ms median $(stats other 6), worst $(stats other 7), CPU ms per frame $(stats other 8)"
  echo "  dragging, this build's frames a second / the other's: $(ratio game other 5 5); CPU per frame: $(ratio game other 8 8)"
fi
