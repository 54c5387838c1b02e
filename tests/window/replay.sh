#!/usr/bin/env bash
# The replays in the real window (replay_check.cpp) under a bare X server of the test's own: an
# Xvfb on the first free display from VORDELIMUS_TEST_X_DISPLAY + 20 on (50 + 20 unless set; the
# window size tests take + 0 and + 10), ten tries, stopped at the end. Skipped (exit 77) where
# Xvfb is not installed.
# Usage: tests/window/replay.sh CHECK GAME GOLDEN REPLAY
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: tests/window/replay.sh CHECK GAME GOLDEN REPLAY" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb (is xvfb installed?)"; exit 77; }

first=$(( ${VORDELIMUS_TEST_X_DISPLAY:-50} + 20 ))
server=""
stop() {
  [ -n "$server" ] || return 0
  kill "$server" 2>/dev/null || true
  # A server that has not gone two seconds after SIGTERM is killed.
  for _ in $(seq 200); do kill -0 "$server" 2>/dev/null || { wait "$server" || true; return 0; }; sleep 0.01; done
  kill -9 "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop EXIT

display=""
for number in $(seq "$first" $((first + 9))); do
  [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ] || continue
  ready="$(mktemp)"
  Xvfb ":$number" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$ready" \
    >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 1000); do
    [ -s "$ready" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
  done
  if [ -s "$ready" ]; then rm -f "$ready"; display=":$number"; break; fi
  rm -f "$ready"
  stop
  server=""
done
[ -n "$display" ] || { echo "no Xvfb could be started on :$first to :$((first + 9))" >&2; exit 1; }
echo "X server on $display"
DISPLAY="$display" "$1" "$2" "$3" "$4"
