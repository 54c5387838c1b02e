#!/usr/bin/env bash
# Checks the game's window on a real X server (Xvfb) from outside, under each of the window
# managers openbox, fluxbox, icewm and xfwm4: on a 3840 x 2160 screen it opens at scale 4, on
# 1920 x 1080 at scale 2 and on 1024 x 768 at scale 1, showing the whole start screen; its icon
# (_NET_WM_ICON) is the 64 px mine that the build draws; F11 and Alt+Enter put it in full screen
# and back, the whole picture each time at the scale that fits; it can be resized, and where the
# window manager keeps the least size it cannot be made smaller than 640 x 480; the window
# manager's close ends it with exit code 0, and started with no session bus it leaves no D-Bus
# daemon behind. Then, under a bare X server, a storm of size changes with the pointer and the
# keys right of the board leaves the board untouched.
# Usage: scripts/check-window.sh [--build DIR] [--wm NAME]... [--storm-seconds S] [--display N]
#   (default: the default preset's build/default, every window manager, a storm of 10 s, and the
#   first free X display from xvfb-run's own number on; --display N starts the search at N)
set -euo pipefail
cd "$(dirname "$0")/.."

app=io.github.vordelimus.Vordelimus

# The helpers both kinds of run use.
shared_helpers() {
  size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
  # Waits up to five seconds for window W to have size S.
  wait_size() {
    for _ in $(seq 50); do
      [ "$(size "$1")" = "$2" ] && return 0
      sleep 0.1
    done
    return 1
  }
  # Moves the real pointer over window W's game pixel (X, Y), by the layout for W's size.
  point_at() {
    local w h s
    IFS=x read -r w h <<< "$(size "$1")"
    s=$(( w / 640 < h / 480 ? w / 640 : h / 480 )); [ "$s" -ge 1 ] || s=1
    xdotool mousemove --window "$1" $(( (w - 640 * s) / 2 + $2 * s + s / 2 )) \
      $(( (h - 480 * s) / 2 + $3 * s + s / 2 ))
  }
  # The picture of window W against the golden start screen laid out for the window's size
  # (--mask-clock after W leaves the clock out), given three seconds to be drawn: a picture left
  # cut or off centre fails.
  picture_right() {
    for _ in $(seq 30); do
      "$picture_check" "$golden" "$@" >"$scratch/picture" 2>&1 && return 0
      sleep 0.1
    done
    return 1
  }
  # Sets code to the exit code of this shell's child P once it ends within five seconds; to
  # nothing when it does not.
  await_exit() {
    code=""
    for _ in $(seq 50); do
      if ! kill -0 "$1" 2>/dev/null; then
        code=0
        wait "$1" || code=$?
        return
      fi
      sleep 0.1
    done
  }
}

# What runs inside each virtual display with a window manager:
# check-window.sh --inside WM GAME SCALE ICON SCRATCH PICTURE_CHECK GOLDEN.
if [ "${1:-}" = "--inside" ]; then
  wm="$2" game="$3" scale="$4" icon="$5" scratch="$6" picture_check="$7" golden="$8"
  fail() { echo "check-window: $wm: $*" >&2; exit 1; }
  shared_helpers
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2}
                                                             END {print w, h}')
  # The D-Bus processes started for this display: whatever libdbus starts carries the display's
  # name in its environment, and so tells apart from those of other sessions on the machine.
  daemons() {
    for p in $(pgrep -x dbus-daemon; pgrep -x dbus-launch); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$p"
    done | sort || true
  }

  # Each window manager with a home of its own, so that none writes into the user's; xfwm4 keeps
  # its settings in xfconfd, which it reaches over a session bus of its own that ends with it (and
  # without the accessibility bus, which would outlive it).
  mkdir -p "$scratch/wm-home"
  case "$wm" in
    openbox) HOME="$scratch/wm-home" openbox --sm-disable >"$scratch/wm.log" 2>&1 & ;;
    fluxbox) HOME="$scratch/wm-home" fluxbox >"$scratch/wm.log" 2>&1 & ;;
    icewm) HOME="$scratch/wm-home" icewm >"$scratch/wm.log" 2>&1 & ;;
    xfwm4) HOME="$scratch/wm-home" NO_AT_BRIDGE=1 \
             dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$scratch/wm.log" 2>&1 & ;;
    *) fail "no such window manager" ;;
  esac
  wm_pid=$!
  # The window manager ends with the run; xfwm4's session bus ends when xfwm4 does, which its
  # dbus-run-session started. fluxbox has been seen to sleep on through SIGTERM: after five
  # seconds it is killed.
  # shellcheck disable=SC2317  # run by the trap
  stop_wm() {
    if [ "$wm" = xfwm4 ]; then pkill -TERM -P "$wm_pid" xfwm4 || true; else kill "$wm_pid" || true; fi
    for _ in $(seq 50); do
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ "$wm" = xfwm4 ] || kill -KILL "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  }
  trap stop_wm EXIT
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "$wm did not start"
  # Some window managers take their settings a moment after they announce themselves.
  sleep 0.5

  before="$(daemons)"
  mkdir -p "$scratch/folder" "$scratch/home"
  (cd "$scratch/folder" && exec env -u XDG_DATA_HOME HOME="$scratch/home" "$game" 2>"$scratch/game.err") &
  pid=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname vordelimus | head -n 1)" ||
    fail "no window of class vordelimus appeared"

  opened="$((640 * scale))x$((480 * scale))"
  wait_size "$window" "$opened" ||
    fail "on ${screen_width}x$screen_height the window opened at $(size "$window"), not $opened"
  # The pointer beside the board and the menu, so that nothing is highlighted.
  point_at "$window" 600 400
  picture_right "$window" || fail "the start screen: $(cat "$scratch/picture")"
  echo "$wm: on ${screen_width}x$screen_height the window opens at $opened, scale $scale, the start screen whole"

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
  echo "$wm: _NET_WM_ICON is the 64 x 64 mine, pixel for pixel"

  # Full screen and back, by F11 and by Alt+Enter, from the start size: the whole picture each
  # time, at the scale that fits. F11 goes by its key code in Xvfb's keymap (95, as evdev numbers
  # it): by its name, the xdotool of Debian's unstable release, with its newer keyboard data,
  # presses the left Alt with it, and Alt+F11 is the game's key.
  xdotool windowfocus --sync "$window"
  for keys in F11 alt+Return; do
    xdotool key "${keys/#F11/95}"
    wait_size "$window" "${screen_width}x$screen_height" ||
      fail "$keys did not make the window full screen (it has $(size "$window"))"
    point_at "$window" 600 400
    picture_right "$window" || fail "full screen by $keys: $(cat "$scratch/picture")"
    xdotool key "${keys/#F11/95}"
    wait_size "$window" "$opened" ||
      fail "$keys again did not give the window back (it has $(size "$window"))"
    point_at "$window" 600 400
    picture_right "$window" || fail "back from full screen by $keys: $(cat "$scratch/picture")"
  done
  echo "$wm: F11 and Alt+Enter fill the screen with the whole picture, and give the window back"

  xdotool windowsize "$window" 700 500
  wait_size "$window" 700x500 || fail "resized to 700 x 500 the window has $(size "$window")"
  point_at "$window" 600 400
  picture_right "$window" || fail "at 700 x 500: $(cat "$scratch/picture")"
  # The least size is the window manager's to keep. openbox and xfwm4 keep it against a program's
  # request too; fluxbox and icewm only against the player's dragging of the frame.
  case "$wm" in
    openbox|xfwm4)
      xdotool windowsize "$window" 400 300
      sleep 0.3
      wait_size "$window" 640x480 ||
        fail "asked for 400 x 300 the window manager gave $(size "$window"), not 640 x 480"
      echo "$wm: resized to 700 x 500 it takes it, the picture centred; asked for 400 x 300 it stays 640 x 480" ;;
    *) echo "$wm: resized to 700 x 500 it takes it, the picture centred" ;;
  esac

  # The window manager's close, as its close button gives it: _NET_CLOSE_WINDOW, which it turns
  # into WM_DELETE_WINDOW.
  wmctrl -i -c "$window"
  await_exit "$pid"
  [ -n "$code" ] || { kill "$pid"; fail "the window manager's close did not end the game"; }
  [ "$code" -eq 0 ] || fail "the game ended with exit code $code when the window manager closed it"
  sleep 0.5
  left="$(comm -13 <(echo "$before") <(daemons))"
  if [ -n "$left" ]; then
    ps -o pid,ppid,cmd -p "$(echo "$left" | paste -sd,)" >&2 || true
    fail "the game, started without a session bus, left D-Bus processes behind"
  fi
  echo "$wm: its close ended the game with exit code 0, and no D-Bus daemon outlives it"
  exit 0
fi

# What runs inside the virtual display with no window manager: check-window.sh --storm GAME
# SECONDS SCRATCH PICTURE_CHECK GOLDEN. The window is resized tens of times a second while the
# real pointer moves only over the right part of the picture, right of the board and of the menu
# at every size of the storm, and the keyboard types the steering letters and Space. With the
# keyboard's focus on the menu (as at the start: no Tab) each of them acts as Space on the cell
# under the pointer, which is never a cell: the board must come out untouched, whatever the
# window's size was when a key came.
if [ "${1:-}" = "--storm" ]; then
  game="$2" seconds="$3" scratch="$4" picture_check="$5" golden="$6"
  fail() { echo "check-window: storm: $*" >&2; exit 1; }
  shared_helpers
  mkdir -p "$scratch/folder"
  (cd "$scratch/folder" && exec env XDG_DATA_HOME="$scratch/data" "$game" 2>"$scratch/game.err") &
  pid=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname vordelimus | head -n 1)" ||
    fail "no window of class vordelimus appeared"
  wait_size "$window" 1280x960 || fail "the window opened at $(size "$window"), not 1280 x 960"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Sizes from 1000 x 700 to 1499 x 1099: scale 1 with the picture 180 to 319 pixels in, and
  # scale 2 with it 0 to 109 pixels in. Window x 780 to 989 is then game x 461 or more at scale 1
  # and 335 or more at scale 2, right of the board's last column (x 317) and of the menu: the
  # scale of one size with the offset of another would put it on the board.
  point_at "$window" 600 400
  until="$(( $(date +%s) + seconds ))"
  (while [ "$(date +%s)" -lt "$until" ]; do
     xdotool windowsize "$window" $((1000 + RANDOM % 500)) $((700 + RANDOM % 400))
     sleep 0.01
   done) & resizer=$!
  (while [ "$(date +%s)" -lt "$until" ]; do
     xdotool mousemove $((X + 780 + RANDOM % 210)) $((Y + 10 + RANDOM % 680))
   done) & mover=$!
  (while [ "$(date +%s)" -lt "$until" ]; do
     xdotool key --delay 15 e x s d space E X S D space
   done) & typist=$!
  # The X server tells a watcher of the window's structure each size change as a configure event.
  xev -id "$window" -event structure >"$scratch/structure" 2>/dev/null &
  watcher=$!
  wait "$resizer" "$mover" "$typist"
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  resizes="$(grep -c ConfigureNotify "$scratch/structure" || true)"
  xdotool windowsize "$window" 1280 960
  wait_size "$window" 1280x960 || fail "after the storm the window has $(size "$window")"
  point_at "$window" 600 400
  # The keys reached the game: its clock shows the time of the last one, no longer 00:00:00.
  "$picture_check" "$golden" "$window" >"$scratch/picture" 2>&1 &&
    fail "the storm's keys never reached the game (the clock still shows 00:00:00)"
  picture_right "$window" --mask-clock ||
    fail "after $resizes size changes in $seconds s with keys right of the board the board changed: $(cat "$scratch/picture")"
  echo "storm: $resizes size changes in $seconds s, the pointer and the keys right of the board: the board untouched"
  # And the check sees a cell stepped on: Space over the first cell opens it.
  point_at "$window" 190 40
  xdotool key space
  sleep 0.5
  "$picture_check" "$golden" "$window" --mask-clock >"$scratch/picture" 2>&1 &&
    fail "Space over the first cell changed nothing that the check sees"
  echo "storm: Space over the first cell opens it, which the check sees"
  xdotool key Escape
  await_exit "$pid"
  [ "$code" = 0 ] || fail "Esc after the storm ended the game with code ${code:-none}"
  exit 0
fi

. scripts/lib/window-check-common.sh
wms=()
storm_seconds=10
first_display=()
own_option() {
  case "$1" in
    --wm) wms+=("$2") ;;
    --storm-seconds) storm_seconds="$2" ;;
    --display) first_display=(-n "$2") ;;
    *) return 1 ;;
  esac
}
window_check_options \
  "scripts/check-window.sh [--build DIR] [--wm NAME]... [--storm-seconds S] [--display N]" "$@"
[ ${#wms[@]} -gt 0 ] || wms=(openbox fluxbox icewm xfwm4)
window_check_build vordelimus_pictures picture_check
icon="$(realpath "$build/data/icons/64x64/apps/$app.png")"
picture_check="$(check_program picture_check)"
# Without dbus-launch nothing could start a daemon, and the daemon check would prove nothing.
command -v dbus-launch >/dev/null ||
  { echo "check-window: dbus-launch (dbus-x11) is missing" >&2; exit 1; }

failures=0
started=$(date +%s)
for wm in "${wms[@]}"; do
  for screen in "3840x2160 4" "1920x1080 2" "1024x768 1"; do
    read -r geometry scale <<< "$screen"
    echo "== $wm on ${geometry}"
    scratch="$(mktemp -d)"
    if xvfb-run -a "${first_display[@]}" -s "-screen 0 ${geometry}x24" \
         env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
         "$0" --inside "$wm" "$game" "$scale" "$icon" "$scratch" "$picture_check" "$golden"; then
      # xfwm4's settings daemon may still be writing its last settings as it ends.
      rm -rf "$scratch" 2>/dev/null || { sleep 1; rm -rf "$scratch"; }
    else
      echo "FAIL: $wm on ${geometry} (see $scratch)" >&2
      failures=$((failures + 1))
    fi
  done
done
echo "== a storm of size changes under a bare X server"
scratch="$(mktemp -d)"
if xvfb-run -a "${first_display[@]}" -s "-screen 0 1920x1080x24" \
     "$0" --storm "$game" "$storm_seconds" "$scratch" "$picture_check" "$golden"; then
  rm -rf "$scratch"
else
  echo "FAIL: the storm (see $scratch)" >&2
  failures=$((failures + 1))
fi
if [ "$failures" -gt 0 ]; then
  echo "check-window: $failures run(s) failed" >&2
  exit 1
fi
echo "check-window: under ${wms[*]} the window opens at the right scale with the mine as its icon and the whole picture, fills the screen and comes back whole, is closed by the window manager with exit code 0 and leaves no daemon behind; a storm of size changes leaves the board untouched ($(( $(date +%s) - started )) s)"
