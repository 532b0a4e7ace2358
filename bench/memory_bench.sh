#!/usr/bin/env bash
# Peak memory (max RSS) and wall time of a headless start to the first hub frame and exit,
# beside the bare SDL2 program of bench/bare_text.c (one line of text drawn and saved as a PNG
# on the dummy video driver), the two in turn, RUNS rounds. Prints min/median/max of each and
# of the ratios taken round by round.
# With --where, also the game's memory at its peak by kind (/proc/PID/smaps_rollup, and the
# mappings holding most of it).
# Usage: memory_bench.sh BUILD_DIR [RUNS] [--where]
set -euo pipefail
b="$1" runs="${2:-7}" where="${3:-}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The picture cache as a later start finds it, never the user's.
export XDG_CACHE_HOME="$tmp/cache"

printf 'press AcceptButton\ntype NameInput Bench\npress SaveButton\n' >"$tmp/make.txt"
printf 'draw\n' >"$tmp/draw.txt"
"$b/vantor-boxes" --headless --script "$tmp/make.txt" --profile "$tmp/p.db" >/dev/null 2>&1
"$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db" >/dev/null 2>&1  # fills the cache

# run NAME CMD...: appends "peak_kb wall_ms" to $tmp/NAME
run() {
  local name="$1"; shift
  # One run gives both figures; time's own fork costs both programs alike.
  local t0 t1
  t0=$(date +%s%N); /usr/bin/time -f '%M' -o "$tmp/time" "$@" >/dev/null 2>&1; t1=$(date +%s%N)
  echo "$(awk '{print $1}' "$tmp/time") $(( (t1 - t0) / 1000000 ))" >>"$tmp/$name"
}

for ((i = 0; i < runs; i++)); do
  run game "$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db"
  run bare "$b/vantor_bare_text" "$tmp/bare.png"
done

stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
ratio() { paste -d' ' "$tmp/game" "$tmp/bare" | awk -v c="$1" '{printf "%.2f\n", $c / $(c+2)}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

echo "headless start to the first hub frame and exit, $runs rounds in turn (min/median/max)"
printf '%-28s %-22s %s\n' "" "peak RSS (KB)" "wall (ms)"
printf '%-28s %-22s %s\n' "game (vantor-boxes)" "$(stats game 1)" "$(stats game 2)"
printf '%-28s %-22s %s\n' "bare (vantor_bare_text)" "$(stats bare 1)" "$(stats bare 2)"
printf '%-28s %-22s %s\n' "game / bare, round by round" "$(ratio 1)" "$(ratio 2)"

if [ "$where" = "--where" ]; then
  # Stopped at its exit, where the peak's mappings still are (the frame's surface excepted: it
  # goes with the backend just before).
  cat >"$tmp/dump.c" <<'EOF'
#include <stdio.h>
#include <stdlib.h>
static void copy(const char* from, FILE* out) {
  FILE* f = fopen(from, "r"); char b[4096]; size_t n;
  if (!f) return;
  while ((n = fread(b, 1, sizeof b, f)) > 0) fwrite(b, 1, n, out);
  fclose(f);
}
__attribute__((destructor)) static void dump(void) {
  FILE* o = fopen(getenv("SMAPS_OUT"), "w");
  if (!o) return;
  copy("/proc/self/status", o); fputs("=====\n", o); copy("/proc/self/smaps", o); fclose(o);
}
EOF
  cc -shared -fPIC -O2 -o "$tmp/dump.so" "$tmp/dump.c"
  SMAPS_OUT="$tmp/smaps" LD_PRELOAD="$tmp/dump.so" "$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db" >/dev/null 2>&1
  grep -E '^(VmHWM|VmRSS|RssAnon|RssFile)' "$tmp/smaps"
  echo "largest mappings at exit (KB resident):"
  awk '/^=====/{on=1; next} !on{next}
       /^[0-9a-f]+-[0-9a-f]+ /{name = (NF >= 6 ? $6 : "[anon]"); next}
       /^Rss:/{rss[name] += $2}
       END {for (n in rss) printf "%8d %s\n", rss[n], n}' "$tmp/smaps" | sort -rn | head -n ${TOP:-16}
fi
