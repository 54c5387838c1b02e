#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing: with apt-get as root, through
# sudo otherwise; without either it prints the apt-get line and stops.
# Without an option: what building, testing and benchmarking the game need (scripts/test.sh,
# scripts/check-window.sh, scripts/check-install.sh, bench/run.sh, fuzz/run.sh), and nothing of
# the browser's. With --play: only what building and running the game needs (scripts/play.sh);
# with --package, that and what packing it for Debian adds (the deb preset). With --web: what
# building the browser page needs (scripts/web.sh); with --web-tests, that and the browser its
# tests run in (scripts/test-web.sh).
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh [--play | --package | --web | --web-tests]" >&2
  exit 2
}

# The game: the compiler, CMake with its make generator, and SDL2's development files (which bring
# the X11 headers and library the host asks the X server with).
play=(cmake g++ make pkg-config libsdl2-dev)
# The tests: GoogleTest, and for the window check and the benchmarks a virtual X display (xvfb-run
# needs xauth, which xvfb only recommends) and xdotool to move the pointer and type into it. The
# fuzzer (fuzz/run.sh): clang, and libFuzzer, which Debian ships with clang's runtime libraries
# (libclang-rt-dev follows the release's default clang, 14 on Debian 12 and 19 on Debian 13).
# The benchmarks: Google Benchmark.
tests=(googletest libgtest-dev clang libclang-rt-dev libbenchmark-dev xvfb xauth xdotool)
# The installation check (scripts/check-install.sh): the validators of the desktop entry and the
# metainfo, man to show the manual page, the package's own tools (below), and ImageMagick, librsvg
# and file to look at the icons and the captured window.
# The Debian package: dpkg-shlibdeps (dpkg-dev) finds the libraries it depends on.
package=(dpkg-dev)
tests+=("${package[@]}" desktop-file-utils appstream man-db file imagemagick librsvg2-bin)
# The window check (scripts/check-window.sh): a window manager that keeps the window's least size
# and carries out full screen, the X tools that read the window's size and icon, pgrep, and
# dbus-launch, by which libdbus would start a session bus that outlives the game.
tests+=(openbox x11-utils dbus-x11 procps)
# The browser page: Debian's emscripten (it brings node and the JS optimizer's acorn). Its tests:
# Debian's chromium, which puppeteer-core drives (npm, which comes with node, fetches that).
web=(cmake make emscripten)
browser=(chromium)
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

# What is installed, and what the installed packages provide: a package that provides a name
# stands for it (sdl2-compat's libsdl2-compat-dev provides libsdl2-dev, and asking apt for
# libsdl2-dev would remove it).
present="$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\n' 2>/dev/null | awk -F'\t' '
  $1 ~ /^ii/ { print $2; n = split($3, name, /, */); for (i = 1; i <= n; i++) { sub(/ .*/, "", name[i]); print name[i] } }')"
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$present" || missing+=("$p")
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
