#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing: with apt-get as root, through
# sudo otherwise; without either it prints the apt-get line and stops.
# Without an option: what building, testing and benchmarking the game need (scripts/test.sh,
# scripts/check-window.sh, scripts/check-wayland.sh, scripts/check-install.sh,
# scripts/check-package.sh, bench/run.sh, fuzz/run.sh), and nothing of the browser's. With --play:
# only what building and running the game needs (scripts/play.sh); with --package, that and what
# packing it for Debian adds (the deb preset). With --web: what building the browser page needs
# (scripts/web.sh); with --web-tests, that and the browsers its tests run in (scripts/test-web.sh).
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [--play | --package | --web | --web-tests]" >&2
  exit 2
}

# The game: the compiler, CMake with its make generator, and SDL2's development files (which bring
# the X11 headers and library the host asks the X server with, and EGL and OpenGL ES). Under
# Wayland SDL loads two more, which nothing above depends on: the plugin that draws the window's
# title bar and buttons where the compositor draws none (libdecor only recommends it), and Mesa's
# drivers, which the window's surface is drawn with.
play=(cmake g++ make pkg-config libsdl2-dev libdecor-0-plugin-1-cairo libgl1-mesa-dri)
# The tests: GoogleTest, and for the window check and the benchmarks a virtual X display (xvfb-run
# needs xauth, which xvfb only recommends) and xdotool to move the pointer and type into it; the
# window check's own keys and clicks go through the XTEST extension, whose headers are libXtst's
# (SDL 3, and so sdl2-compat, takes no pointer event sent to the window by another client). The
# fuzzer (fuzz/run.sh): clang, and libFuzzer, which Debian ships with clang's runtime libraries
# (libclang-rt-dev follows the release's default clang, 14 on Debian 12 and 19 on Debian 13).
# The benchmarks: Google Benchmark.
tests=(googletest libgtest-dev clang libclang-rt-dev libbenchmark-dev xvfb xauth xdotool
       libxtst-dev)
# The installation check (scripts/check-install.sh): the validators of the desktop entry and the
# metainfo, man to show the manual page, the package's own tools (below), and ImageMagick, librsvg
# and file to look at the icons and the captured window.
# The Debian package: dpkg-shlibdeps (dpkg-dev) finds the libraries it depends on.
package=(dpkg-dev)
tests+=("${package[@]}" desktop-file-utils appstream man-db file imagemagick librsvg2-bin)
# The package check (scripts/check-package.sh): git for its clean clones, lintian to judge it.
tests+=(git lintian)
# The window check (scripts/check-window.sh): the window managers it runs the window under
# (openbox and xfwm4 keep the window's least size; fluxbox sends a configure at the old size
# before the full-screen ones; icewm; xfwm4 reaches its settings daemon, which xfconf brings,
# over a session bus of its own from dbus-run-session, which dbus-daemon brings), wmctrl for the
# window manager's close, the X tools that read the window's size and icon and count its size
# changes, pgrep, and dbus-launch, by which libdbus would start a session bus that outlives the
# game.
tests+=(openbox fluxbox icewm xfwm4 dbus-daemon wmctrl x11-utils dbus-x11 procps)
# The Wayland check (scripts/check-wayland.sh): weston, nested in Xvfb with its X11 backend (its
# screenshot tool, weston-screenshooter, comes with it); it needs no Xwayland, as the game talks
# Wayland alone there.
tests+=(weston)
# The browser page: Debian's emscripten (it brings node and the JS optimizer's acorn; node also
# writes the service worker and the precompressed files, with its own zlib and brotli). Its tests:
# Debian's chromium and firefox-esr, which puppeteer-core drives (npm, which comes with node,
# fetches that).
web=(cmake make emscripten)
browser=(chromium firefox-esr)
# npm comes with a Node.js from elsewhere; Debian ships it apart from its nodejs.
command -v npm >/dev/null 2>&1 || browser+=(npm)

[ $# -le 1 ] || usage
case "${1:-}" in
  --play) packages=("${play[@]}") ;;
  --package) packages=("${play[@]}" "${package[@]}") ;;
  --web) packages=("${web[@]}") ;;
  --web-tests) packages=("${web[@]}" "${browser[@]}") ;;
  "") packages=("${play[@]}" "${tests[@]}") ;;
  *) usage ;;
esac

# A name that an installed package provides counts as there: sdl2-compat's libsdl2-compat-dev
# provides libsdl2-dev, and asking apt for libsdl2-dev by name would put SDL 2 back in its place.
provided=" $(dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null |
  awk -F '\t' '$1 == "install ok installed" { print $2 }' | tr ',' '\n' |
  sed 's/([^)]*)//; s/[[:space:]]//g' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$provided" == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  runner=(sudo)  # asks for the password at a terminal
else
  echo "Vordelimus needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root with:  apt-get update && $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
# sudo drops the environment, so the front end is passed on the command line.
"${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
"${runner[@]}" env DEBIAN_FRONTEND=noninteractive $line -qq
