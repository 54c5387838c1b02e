#!/usr/bin/env bash
# Checks the game's own Wayland window: weston nested in a virtual X server (Xvfb), on outputs at
# scale 1 and 2. On each the window opens at the largest scale that fits the output in device
# pixels; its start screen, read from weston's screenshot, equals the golden one pixel for pixel,
# each game pixel a whole block of device pixels; its frame (libdecor's title bar, as weston draws
# none) is there with the first picture; its app id is the desktop entry's id, and its least size
# is known before its first picture; Esc, " Kilépés", the frame's close button, SIGTERM and SIGHUP
# each end it with exit code 0 and nothing on standard error; with an X display as well (a Wayland session
# with XWayland) the window is still the Wayland one; and where no window surface can be had
# (SDL_FRAMEBUFFER_ACCELERATION=0, which leaves SDL 2's Wayland driver none; SDL 3 under SDL 2's
# API makes its texture all the same, and that case is skipped there) it says so on one line and
# ends with exit code 1.
# Usage: scripts/check-wayland.sh [--build DIR] [--servernum N]
#   (default: the default preset's build/default; the X display: xvfb-run's first free one, from N)
set -euo pipefail
cd "$(dirname "$0")/.."

app=io.github.vordelimus.Vordelimus

# What runs inside each virtual display:
# check-wayland.sh --inside GAME CHECKER GOLDEN SCALE WIDTH HEIGHT GAME_SCALE SCRATCH: weston's
# output WIDTH x HEIGHT points at SCALE, the game's picture expected at GAME_SCALE.
if [ "${1:-}" = "--inside" ]; then
  game="$2" checker="$3" golden="$4" scale="$5" width="$6" height="$7" game_scale="$8"
  scratch="$9"
  fail() { echo "check-wayland: $*" >&2; exit 1; }
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  mkdir -p "$scratch/folder" "$scratch/shots"
  socket="wayland-vordelimus-$$"
  # A plain background and no panel: nothing on the output but the game's window.
  printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff0000ff\npanel-position=none\nlocking=false\n' \
    >"$scratch/weston.ini"
  weston -c "$scratch/weston.ini" --backend=x11-backend.so --use-pixman --debug \
    --socket="$socket" --width="$width" --height="$height" --scale="$scale" >"$scratch/weston.log" 2>&1 &
  weston_pid=$!
  pid=""
  trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; kill "$weston_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start (see $scratch/weston.log)"
  # For weston-screenshooter; the game is given it on its own.
  export WAYLAND_DISPLAY="$socket"
  output="$(timeout 10 xdotool search --sync --class weston | head -n 1)" ||
    fail "weston's output window did not appear"
  # weston's pointer follows the X pointer over its output window; parked in the output's top left
  # corner, it stays off the game's picture, whose own arrow then rests at the picture's middle.
  xdotool mousemove --window "$output" 1 1 sleep 0.1 mousemove --window "$output" 0 0

  # Starts the game on the compositor alone, with the environment given (NAME=VALUE ...), the
  # pointer parked off its window.
  # With "-u DISPLAY" first in the environment there is no X display for it: that of a Wayland
  # session with XWayland is the Xvfb one here.
  start() {
    xdotool mousemove --window "$output" 0 0
    (cd "$scratch/folder" &&
       exec env -u SDL_VIDEODRIVER "$@" XDG_DATA_HOME="$scratch/data" WAYLAND_DISPLAY="$socket" \
         "$game" 2>"$scratch/game.err") &
    pid=$!
  }
  # Sets code to the game's exit code once it ends within ten seconds ("none" when it did not, and
  # it is killed).
  ended() {
    code=none
    for _ in $(seq 100); do
      if ! kill -0 "$pid" 2>/dev/null; then
        code=0
        wait "$pid" || code=$?
        pid=""
        return
      fi
      sleep 0.1
    done
    kill -9 "$pid"
    wait "$pid" || true
    pid=""
  }
  # Waits up to ten seconds for the start screen in weston's screenshot: sets left and top, where
  # the picture's top left is, and keeps the screenshot in $scratch/shot.png.
  picture() {
    for _ in $(seq 50); do
      rm -f "$scratch/shots"/*.png
      (cd "$scratch/shots" && weston-screenshooter >/dev/null 2>&1) || true
      local shot
      shot="$(ls "$scratch/shots"/*.png 2>/dev/null | head -n 1)"
      if [ -n "$shot" ]; then
        mv "$shot" "$scratch/shot.png"
        convert "$scratch/shot.png" -depth 8 "ppm:$scratch/shot.ppm"
        if "$checker" "$scratch/shot.ppm" "$golden" "$game_scale" >"$scratch/check.out"; then
          read -r _ _ left top < <(grep '^picture at' "$scratch/check.out")
          return 0
        fi
      fi
      sleep 0.2
    done
    cat "$scratch/check.out" >&2 || true
    return 1
  }
  # Nothing but the Wayland protocol's own log lines (WAYLAND_DEBUG) on standard error.
  quiet() { ! grep -qav '^\[' "$scratch/game.err"; }

  # The start: the picture, the frame above it, the app id and the least size.
  start -u DISPLAY WAYLAND_DEBUG=client
  picture || fail "the start screen did not appear at scale $game_scale"
  grep '^ok' "$scratch/check.out"
  # The figures of bench/README.md: what the window of its own costs.
  awk '/^(VmRSS|VmHWM|Threads):/ { printf "%s %s %s  ", $1, $2, $3 } END { print "" }' \
    "/proc/$pid/status" | sed 's/^/memory after the start screen: /'
  # The title bar's middle row, 12 points above the picture, over the picture's width: none of it
  # is the background.
  bar="$(convert "$scratch/shot.png" -crop "$((640 * game_scale))x1+$left+$((top - 12 * scale))" \
           +repage -fill black +opaque '#0000ff' -fill white -opaque '#0000ff' \
           -format '%[fx:mean]' info:)"
  [ "$bar" = "0" ] || fail "no title bar above the first picture (${bar} of its row is background)"
  echo "ok: the frame's title bar is above the first picture"
  grep -aq "set_app_id(\"$app\")" "$scratch/game.err" ||
    fail "the window's app id is not $app"
  echo "ok: the app id is $app"
  # The least size (libdecor adds its title bar), at least the picture's own 640 x 480 device
  # pixels, goes out before the window's first buffer.
  # (The protocol's log names objects as wl_surface@29, or as wl_surface#29 from libwayland 1.23.)
  surface="$(grep -ao 'get_xdg_surface(new id xdg_surface[@#][0-9]*, wl_surface[@#][0-9]*)' \
               "$scratch/game.err" | head -n 1 | grep -o 'wl_surface[@#][0-9]*')"
  awk -v attach="$surface.attach(wl_buffer" -v scale="$scale" '
    index($0, attach) { exit(least ? 0 : 1) }
    match($0, /set_min_size\([0-9]+, [0-9]+\)/) {
      split(substr($0, RSTART + 13, RLENGTH - 14), size, ", ")
      if (size[1] * scale >= 640 && size[2] * scale >= 480) least = 1
    }
    END { if (!least) exit 1 }' "$scratch/game.err" ||
    fail "no least size of 640 x 480 before the window's first picture"
  echo "ok: the least size 640 x 480 is set before the first picture"
  [ "$(grep -ac 'get_xdg_surface(' "$scratch/game.err")" -eq 1 ] ||
    fail "the window was made more than once (SDL made it anew for its surface)"
  quiet || fail "the game wrote on standard error: $(grep -av '^\[' "$scratch/game.err" | head -n 3)"
  xdotool windowfocus --sync "$output" key Escape
  ended
  [ "$code" = "0" ] || fail "Esc ended the game with exit code $code"
  echo "ok: Esc ends it with exit code 0"

  # " Kilépés", the settings menu's last entry (its hit band is y 159 to 170), clicked.
  start -u DISPLAY
  picture || fail "the start screen did not appear for the click"
  xdotool mousemove --window "$output" "$((left + 80 * game_scale))" "$((top + 165 * game_scale))" \
    sleep 0.2 click 1
  ended
  [ "$code" = "0" ] || fail "\" Kilépés\" ended the game with exit code $code"
  quiet || fail "the game wrote on standard error: $(head -n 3 "$scratch/game.err")"
  echo "ok: \" Kilépés\" clicked ends it with exit code 0"

  # The frame's close button: at the title bar's right end, 16 points from the picture's right
  # edge and 12 above its top.
  start -u DISPLAY
  picture || fail "the start screen did not appear for the close button"
  xdotool mousemove --window "$output" "$((left + 640 * game_scale - 16 * scale))" \
    "$((top - 12 * scale))" sleep 0.2 click 1
  ended
  [ "$code" = "0" ] || fail "the close button ended the game with exit code $code"
  quiet || fail "the game wrote on standard error: $(head -n 3 "$scratch/game.err")"
  echo "ok: the frame's close button ends it with exit code 0"

  # With an X display as well, as in a Wayland session with XWayland: the window is still the
  # Wayland one, in weston's screenshot (README.md, Wayland).
  start
  picture || fail "with an X display as well the window did not appear under weston"
  echo "ok: with an X display as well the window is a Wayland one"
  kill -TERM "$pid"
  ended
  [ "$code" = "0" ] || fail "SIGTERM ended the game with exit code $code"
  quiet || fail "the game wrote on standard error: $(head -n 3 "$scratch/game.err")"
  echo "ok: SIGTERM ends it with exit code 0"
  # SIGHUP, the session gone, ends it as SIGTERM does.
  start -u DISPLAY
  picture || fail "the start screen did not appear for SIGHUP"
  kill -HUP "$pid"
  ended
  [ "$code" = "0" ] || fail "SIGHUP ended the game with exit code $code"
  quiet || fail "the game wrote on standard error: $(head -n 3 "$scratch/game.err")"
  echo "ok: SIGHUP ends it with exit code 0"

  # No window surface: one line, and exit code 1 instead of a process nobody sees.
  # (sdl2-compat, SDL 2's API over SDL 3, names the library it loads.)
  if grep -qa 'libSDL3\.so\.0' "$(ldd "$game" | awk '/libSDL2-2.0.so.0/ { print $3 }')"; then
    echo "skipped: SDL 2's API over SDL 3 always has a window surface under Wayland"
    exit 0
  fi
  start -u DISPLAY SDL_FRAMEBUFFER_ACCELERATION=0
  ended
  [ "$code" = "1" ] || fail "without a window surface the game ended with exit code $code, not 1"
  [ "$(wc -l <"$scratch/game.err")" -eq 1 ] &&
    grep -q '^vordelimus: cannot draw into the window' "$scratch/game.err" ||
    fail "without a window surface the game said: $(head -n 3 "$scratch/game.err")"
  echo "ok: without a window surface: $(cat "$scratch/game.err"), exit code 1"
  exit 0
fi

. scripts/lib/window-check-common.sh
servernum=()
own_option() {
  case "$1" in
    --servernum) servernum=(-n "$2") ;;
    *) return 1 ;;
  esac
}
window_check_options "scripts/check-wayland.sh [--build DIR] [--servernum N]" "$@"
window_check_build screenshot_check
checker="$(check_program screenshot_check)"

# SDL 2 before 2.28 makes the window's surface in points, and an output of scale 2 then shows only
# even scales (README.md, Wayland); the library's file name carries its version (0.2600.5).
sdl="$(readlink -f "$(ldd "$game" | awk '/libSDL2-2.0.so.0/ { print $3 }')")"
sdl_minor="$(echo "$sdl" | sed -n 's/.*\.so\.0\.\([0-9]*\)[0-9][0-9]\.[0-9]*$/\1/p')"
# Each case: the output's scale and its size in points, and the game's scale in device pixels. On
# 1024 x 768 points the game fits at scale 1, and at scale 2 on 2048 x 1536 device pixels (3 would
# not fit with the room a frame is given, 32 x 64 points); on 1400 x 1000 points at scale 2,
# 2800 x 2000 device pixels, 3 fits.
cases=("1 1024 768 1" "2 1024 768 2" "2 1400 1000 3")
[ -n "$sdl_minor" ] && [ "$sdl_minor" -lt 28 ] && cases[2]="2 1400 1000 2"
# SDL 2's API over SDL 3 (sdl2-compat, which names the library it loads) gives a Wayland window's
# sizes in device pixels, and the frame's room counts in them: 3 fits on 2048 x 1536, 4 on
# 2800 x 2200.
if grep -qa 'libSDL3\.so\.0' "$sdl"; then
  cases=("1 1024 768 1" "2 1024 768 3" "2 1400 1100 4")
fi
failures=0
for case in "${cases[@]}"; do
  read -r scale width height game_scale <<< "$case"
  echo "== weston, output ${width}x$height points at scale $scale: the picture at scale $game_scale"
  scratch="$(mktemp -d)"
  # The virtual screen holds weston's output window, the output's size in device pixels.
  if xvfb-run -a "${servernum[@]}" -s "-screen 0 $((width * scale))x$((height * scale))x24" \
       env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
       "$0" --inside "$game" "$checker" "$golden" "$scale" "$width" "$height" "$game_scale" \
       "$scratch"; then
    rm -rf "$scratch"
  else
    echo "FAIL: on ${width}x$height points at output scale $scale (see $scratch)" >&2
    failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "check-wayland: $failures output(s) failed" >&2
  exit 1
fi
echo "check-wayland: under weston at output scale 1 and 2 the window opens at the largest scale that fits in device pixels and shows the start screen pixel for pixel with its frame, app id and least size, ends with exit code 0 by Esc, \" Kilépés\", its close button, SIGTERM and SIGHUP, and with 1 and a line where it gets no surface"
