#!/usr/bin/env bash
# The page against the desktop window (bench/web_bench.mjs): serves build-web/ on a free port,
# starts a virtual X display when there is none, and runs ROUNDS interleaved rounds.
# Usage: bench/web_bench.sh [BUILD_DIR] [ROUNDS]   (after scripts/web.sh build and a plain build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
b="${1:-$here/build}" rounds="${2:-5}"
web="${VANTOR_WEB_DIR:-$here/build-web}"
[ -f "$web/index.html" ] || { echo "no page in $web: run scripts/web.sh build" >&2; exit 1; }
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 "$here/web/serve.py" "$web" "$port" -q >/dev/null 2>&1 &
server=$!
xvfb=""
trap 'kill $server 2>/dev/null || true; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 120 149); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      export DISPLAY=":$n"
      break
    fi
  done
fi
sleep 0.5
node --experimental-websocket "$here/bench/web_bench.mjs" "http://127.0.0.1:$port/index.html" "$b" "$rounds"
