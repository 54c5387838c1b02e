#!/usr/bin/env bash
# The real program in a real window: builds it and the window check with the default preset (or
# uses --build DIR), then runs the check under a bare X server of its own (Xvfb, no window
# manager) and checks that a start without any display ends with its message and exit code 1.
# Options: --quits N (default 200), and --storm-seconds S, --rate N, --altenter-seconds S, which
# pass to the check.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/lib/window-check-common.sh
check_args=()
own_option() {
  case "$1" in
    --quits|--storm-seconds|--rate|--altenter-seconds) check_args+=("$1" "$2") ;;
    *) return 1 ;;
  esac
}
window_check_options "tests/window/run.sh [--build DIR] [--quits N] [--storm-seconds S]\
 [--rate N] [--altenter-seconds S]" "$@"
window_check_build window_check

echo "== no display =="
err="$(mktemp)"
set +e
(cd "$(mktemp -d)" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game") \
  2>"$err"
code=$?
set -e
cat "$err"
if [ "$code" -ne 1 ] || [ "$(wc -l <"$err")" -ne 1 ] ||
   ! grep -q "^vordelimus: cannot open a display" "$err"; then
  echo "FAIL: without a display the program must print one line and end with code 1 (got $code)"
  exit 1
fi
echo "ok: without a display it says so on one line and ends with code 1"
rm -f "$err"

echo "== the window under a bare X server =="
xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$(check_program window_check)" "${check_args[@]}" "$game" "$golden"
