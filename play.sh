#!/usr/bin/env bash
# Starts the game in a window, installing and building what is missing first.
# Options after the command go to the game: ./play.sh --profile /tmp/p.db
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" >/dev/null
exec "$here/build/vantor-boxes" "$@"
