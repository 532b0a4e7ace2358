#!/usr/bin/env bash
# Costs that should stay flat as the history grows, on profiles with 0, 100 000 and 1 000 000
# entries (scripts/make_profiles.sh makes and keeps them), headless, RUNS interleaved rounds;
# each figure min/median/max, each ratio taken round by round against its named reference:
#   Stats first frame: the driver loads Stats and draws it (the whole process, open included),
#     wall time and peak RSS, at 100k and 1M against 0 entries (goals: <= 2x time, <= 1.3x memory)
#   start to hub: the driver draws the hub's first frame, 1M against 0 entries (goal <= 1.3x)
#   export: --export-history of 1M entries against `sqlite3 -csv` dumping the same table
#     (goals: time <= 1.5x, peak memory <= 40 MB)
# Usage: history_bench.sh BUILD_DIR [RUNS] [PROFILE_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
b="$1" runs="${2:-7}" profiles="${3:-$b/bench-profiles}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME="$tmp/cache"
"$here/scripts/make_profiles.sh" "$b" "$profiles" 0 100000 1000000 >/dev/null
printf 'load Stats\nframes 1\ndraw\n' >"$tmp/stats.txt"
printf 'draw\n' >"$tmp/hub.txt"
"$b/vantor-boxes" --headless --script "$tmp/hub.txt" --profile "$profiles/history-0.db" >/dev/null 2>&1  # fills the picture cache

# run NAME CMD...: appends "wall_ms peak_kb" to $tmp/NAME
run() {
  local name="$1"; shift
  local t0 t1
  t0=$(date +%s%N); /usr/bin/time -f '%M' -o "$tmp/time" "$@" >/dev/null 2>&1; t1=$(date +%s%N)
  echo "$(( (t1 - t0) / 1000000 )) $(tail -n 1 "$tmp/time")" >>"$tmp/$name"
}
game() { run "$1" "$b/vantor-boxes" --headless --script "$tmp/$2.txt" --profile "$profiles/history-$3.db"; }

for ((i = 0; i < runs; i++)); do
  game stats0 stats 0; game stats100k stats 100000; game stats1m stats 1000000
  game hub0 hub 0; game hub1m hub 1000000
  run export1m "$b/vantor-boxes" --export-history "$tmp/h.csv" --profile "$profiles/history-1000000.db"
  run sqlite1m sh -c "sqlite3 -csv '$profiles/history-1000000.db' 'SELECT * FROM history' > '$tmp/s.csv'"
done

stats() { awk -v c="$2" '{print $c}' "$tmp/$1" | sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }
ratio() { paste -d' ' "$tmp/$1" "$tmp/$2" | awk -v c="$3" '{printf "%.2f\n", $c / $(c+2)}' |
  sort -g | awk '{v[NR]=$1} END {printf "%s/%s/%s", v[1], v[int((NR+1)/2)], v[NR]}'; }

echo "history at scale, $runs interleaved rounds, min/median/max (wall ms, peak RSS KB)"
printf '  %-34s %-20s %s\n' "" "wall ms" "peak KB"
for n in stats0 stats100k stats1m hub0 hub1m export1m sqlite1m; do printf '  %-34s %-20s %s\n' "$n" "$(stats $n 1)" "$(stats $n 2)"; done
echo "  Stats first frame, 100k / 0 entries: time $(ratio stats100k stats0 1), memory $(ratio stats100k stats0 2)  (goals <= 2, <= 1.3)"
echo "  Stats first frame, 1M / 0 entries:   time $(ratio stats1m stats0 1), memory $(ratio stats1m stats0 2)  (goals <= 2, <= 1.3)"
echo "  start to hub, 1M / 0 entries:        time $(ratio hub1m hub0 1)  (goal <= 1.3)"
echo "  export of 1M, game / sqlite3 -csv:   time $(ratio export1m sqlite1m 1); game's peak $(stats export1m 2) KB  (goals <= 1.5, <= 40960 KB)"
