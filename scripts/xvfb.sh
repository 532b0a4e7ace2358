# Sourced by test.sh and bench.sh. Without a DISPLAY, starts Xvfb on the first free display
# number from 90 and exports DISPLAY; its pid is left in xvfb, empty when none was started (or
# it did not come up, and DISPLAY stays unset).
xvfb=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 119); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; fi
      break
    fi
  done
fi
