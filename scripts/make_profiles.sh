#!/usr/bin/env bash
# Makes the benchmark profiles: a returning player (profile made through the game's own
# screens by the driver) with 0, 10 000, 100 000 and 1 000 000 history entries added through the
# game's own draws and records (bench/make_history.cpp). Each is made once and kept.
# Usage: scripts/make_profiles.sh BUILD_DIR OUT_DIR [SIZES...]
set -euo pipefail
b="$1" out="$2"; shift 2
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(0 10000 100000 1000000)
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
script="$(mktemp)"; trap 'rm -f "$script"' EXIT
printf 'press AcceptButton\ntype NameInput Bench\npress SaveButton\n' >"$script"
for n in "${sizes[@]}"; do
  p="$out/history-$n.db"
  [ -f "$p" ] && continue
  "$b/vantor-boxes" --headless --script "$script" --profile "$p.part" >/dev/null 2>&1
  [ "$n" -gt 0 ] && "$b/vantor_make_history" "$p.part" "$n" "$n" >/dev/null
  for f in "$p.part" "$p.part-wal" "$p.part-shm"; do [ -f "$f" ] && mv "$f" "${f/.part/}"; done
  rm -f "$p.part.lock"
  echo "$p: $n entries, $(du -h "$p" | cut -f1)"
done
