#!/usr/bin/env bash
# Checks the game's window on a real X server (Xvfb) with a window manager (openbox), from outside:
# on a 3840 x 2160 screen it opens at scale 4, on 1920 x 1080 at scale 2 and on 1024 x 768 at
# scale 1; its icon (_NET_WM_ICON) is the 64 px mine that the build draws; it can be resized, but
# the window manager cannot make it smaller than 640 x 480; F11 puts it in full screen and back;
# and started with no session bus it leaves no D-Bus daemon behind when Esc has ended it.
# Usage: scripts/check-window.sh [--build DIR]   (default: the default preset's build/default)
set -euo pipefail
cd "$(dirname "$0")/.."

app=io.github.vordelimus.Vordelimus

# What runs inside each virtual display: check-window.sh --inside GAME SCALE ICON SCRATCH.
if [ "${1:-}" = "--inside" ]; then
  game="$2" scale="$3" icon="$4" scratch="$5"
  fail() { echo "check-window: $*" >&2; exit 1; }
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2}
                                                             END {print w, h}')
  # The size of window W as the X server has it.
  size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
  # Waits up to five seconds for window W to have size S.
  wait_size() {
    for _ in $(seq 50); do
      [ "$(size "$1")" = "$2" ] && return 0
      sleep 0.1
    done
    return 1
  }
  daemons() { { pgrep -x dbus-daemon; pgrep -x dbus-launch; } | sort || true; }

  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

  before="$(daemons)"
  mkdir -p "$scratch/folder" "$scratch/home"
  (cd "$scratch/folder" && exec env -u XDG_DATA_HOME HOME="$scratch/home" "$game" 2>"$scratch/game.err") &
  pid=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname vordelimus | head -n 1)" ||
    fail "no window of class vordelimus appeared"

  opened="$((640 * scale))x$((480 * scale))"
  wait_size "$window" "$opened" ||
    fail "on ${screen_width}x$screen_height the window opened at $(size "$window"), not $opened"
  echo "on ${screen_width}x$screen_height the window opens at $opened: scale $scale"

  # _NET_WM_ICON: width, height, then each pixel as ARGB; the PNG's pixels the same way, clear
  # ones as 0 whatever colour they carry.
  xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' \
    >"$scratch/icon.seen"
  { echo 64; echo 64
    convert "$icon" -depth 8 txt:- |
      sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' |
      awk '{ printf "%.0f\n", $4 == 0 ? 0 : (($4 * 256 + $1) * 256 + $2) * 256 + $3 }'
  } >"$scratch/icon.expected"
  cmp -s "$scratch/icon.seen" "$scratch/icon.expected" ||
    fail "_NET_WM_ICON is not the 64 px mine ($(head -c 80 "$scratch/icon.seen" | tr '\n' ' '))"
  echo "_NET_WM_ICON is the 64 x 64 mine, pixel for pixel"

  xdotool windowsize "$window" 700 500
  wait_size "$window" 700x500 || fail "resized to 700 x 500 the window has $(size "$window")"
  xdotool windowsize "$window" 400 300
  sleep 0.3
  wait_size "$window" 640x480 ||
    fail "asked for 400 x 300 the window manager gave $(size "$window"), not 640 x 480"
  echo "resized to 700 x 500 it takes it; asked for 400 x 300 it stays 640 x 480"

  xdotool windowfocus --sync "$window"
  xdotool key F11
  wait_size "$window" "${screen_width}x$screen_height" ||
    fail "F11 did not make the window full screen (it has $(size "$window"))"
  xdotool key F11
  wait_size "$window" 640x480 || fail "F11 again did not give the window back (it has $(size "$window"))"
  echo "F11 fills the screen, and F11 again gives the window back"

  xdotool key Escape
  code=""
  for _ in $(seq 50); do
    if ! kill -0 "$pid" 2>/dev/null; then
      code=0
      wait "$pid" || code=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$code" ] || { kill "$pid"; fail "Esc in the settings menu did not end the game"; }
  [ "$code" -eq 0 ] || fail "the game ended with exit code $code after Esc"
  sleep 0.5
  left="$(comm -13 <(echo "$before") <(daemons))"
  if [ -n "$left" ]; then
    ps -o pid,ppid,cmd -p "$(echo "$left" | paste -sd,)" >&2 || true
    fail "the game, started without a session bus, left D-Bus processes behind"
  fi
  echo "Esc ended the game with exit code 0, and no D-Bus daemon outlives it"
  exit 0
fi

build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift ;;
    *) echo "usage: scripts/check-window.sh [--build DIR]" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$build" ]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  build=build/default
fi
cmake --build "$build" -j "$(nproc)" --target vordelimus vordelimus_pictures
game="$(realpath "$build/vordelimus")"
icon="$(realpath "$build/data/icons/64x64/apps/$app.png")"
# Without dbus-launch nothing could start a daemon, and the last check would prove nothing.
command -v dbus-launch >/dev/null ||
  { echo "check-window: dbus-launch (dbus-x11) is missing" >&2; exit 1; }

failures=0
for screen in "3840x2160 4" "1920x1080 2" "1024x768 1"; do
  read -r geometry scale <<< "$screen"
  echo "== ${geometry}"
  scratch="$(mktemp -d)"
  if xvfb-run -a -s "-screen 0 ${geometry}x24" \
       env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
       "$0" --inside "$game" "$scale" "$icon" "$scratch"; then
    rm -rf "$scratch"
  else
    echo "FAIL: on ${geometry} (see $scratch)" >&2
    failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "check-window: $failures screen(s) failed" >&2
  exit 1
fi
echo "check-window: the window opens at the right scale with the mine as its icon, keeps its least size, toggles full screen with F11 and leaves no daemon behind"
