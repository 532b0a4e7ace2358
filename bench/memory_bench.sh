#!/usr/bin/env bash
# Peak memory (max RSS) and wall time of a headless start to the first hub frame and exit,
# beside the bare SDL2 program of bench/bare_text.c (one line of text drawn and saved as a PNG
# on the dummy video driver), the two in turn, RUNS rounds. Prints min/median/max of each and
# of the ratios taken round by round.
# With --where, also the game's memory at its peak by kind (its /proc/self/smaps when its
# resident size was highest, grouped by what each mapping is), and the mappings holding most.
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
  # The game's mappings at its peak: a thread of a preloaded library reads the resident size
  # every 100 us and, each time it is higher than ever, copies /proc/self/smaps to a file
  # (through a stack buffer: the sampler adds its thread's stack and nothing to the heap).
  cat >"$tmp/peak.c" <<'EOF'
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
static volatile int stop;
static long highest;
static int out = -1;
static long resident(void) {
  char b[128]; int fd = open("/proc/self/statm", O_RDONLY); long size = 0, rss = 0;
  if (fd < 0) return 0;
  ssize_t n = read(fd, b, sizeof b - 1); close(fd);
  if (n > 0) { b[n] = 0; sscanf(b, "%ld %ld", &size, &rss); }
  return rss;
}
static void snapshot(long rss) {
  char b[16384]; ssize_t n; int fd = open("/proc/self/smaps", O_RDONLY);
  if (fd < 0) return;
  lseek(out, 0, SEEK_SET); ftruncate(out, 0);
  dprintf(out, "resident at the peak, as /proc/self/statm read it: %ld KB\n=====\n", rss * (sysconf(_SC_PAGESIZE) / 1024));
  while ((n = read(fd, b, sizeof b)) > 0) write(out, b, (size_t)n);
  close(fd);
}
static void sample(void) { long rss = resident(); if (rss > highest) { highest = rss; snapshot(rss); } }
static void* watch(void* unused) { (void)unused; while (!stop) { sample(); usleep(100); } return 0; }
static pthread_t watcher;
__attribute__((constructor)) static void begin(void) {
  out = open(getenv("SMAPS_OUT"), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) pthread_create(&watcher, 0, watch, 0);
}
__attribute__((destructor)) static void end(void) {
  if (out < 0) return;
  stop = 1; pthread_join(watcher, 0); sample(); close(out);
}
EOF
  cc -shared -fPIC -O2 -o "$tmp/peak.so" "$tmp/peak.c" -lpthread
  SMAPS_OUT="$tmp/smaps" LD_PRELOAD="$tmp/peak.so" "$b/vantor-boxes" --headless --script "$tmp/draw.txt" --profile "$tmp/p.db" >/dev/null 2>&1
  head -n 1 "$tmp/smaps"
  # By kind: anonymous memory (the frame's surface is its largest mapping), the game's own
  # code, the runtimes, and the libraries by what they serve; what is left is what Debian's
  # SDL2 links for the window and sound (X11, Wayland, PulseAudio, ALSA and theirs).
  awk -v game="$(readlink -f "$b/vantor-boxes")" '
    /^=====/{on=1; next} !on{next}
    /^[0-9a-f]+-[0-9a-f]+ /{name = (NF >= 6 ? $6 : "[anon]"); next}
    /^Rss:/{rss[name] += $2}
    function kind(n) {
      if (n == "[heap]") return "heap";
      if (n ~ /^\[/ || n ~ /peak\.so$/) return "anonymous (frame surface, mappings, stacks)";
      if (n == game) return "the game binary";
      if (n ~ /vantor-boxes-sdl\.so$/) return "the game'"'"'s SDL module";
      if (n ~ /\/(libc|libm|libstdc\+\+|libgcc_s|ld-linux-x86-64)\.so/) return "C and C++ runtime";
      if (n ~ /libsqlite3/ || n ~ /\.db-shm$/) return "SQLite";
      if (n ~ /libSDL2-2\.0/) return "SDL2";
      if (n ~ /lib(freetype|harfbuzz|glib-2\.0|graphite2|pcre2-8|png16|brotli(dec|common)?|z)[.-]/) return "text: FreeType and the libraries it links";
      if (n ~ /\.(ttf|otf|ttc)$/) return "font files";
      if (n ~ /lib(SDL2_image|SDL2_mixer|curl|fontconfig)/) return "loaded on first use";
      return "what SDL2 links for the window and sound";
    }
    END {
      for (n in rss) { k = kind(n); byKind[k] += rss[n]; total += rss[n] }
      for (k in byKind) printf "%8d KB  %s\n", byKind[k], k
      printf "%8d KB  total resident at the peak\n", total
    }' "$tmp/smaps" | sort -rn
  echo "largest mappings at the peak (KB resident):"
  awk '/^=====/{on=1; next} !on{next}
       /^[0-9a-f]+-[0-9a-f]+ /{name = (NF >= 6 ? $6 : "[anon]"); next}
       /^Rss:/{rss[name] += $2}
       END {for (n in rss) printf "%8d %s\n", rss[n], n}' "$tmp/smaps" | sort -rn | head -n ${TOP:-16}
fi
