#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing: with apt-get as root, through
# sudo otherwise; without either it prints the apt-get line and stops.
# Without an option: everything that building, testing and benchmarking need (scripts/test.sh,
# bench/run.sh). With --play: only what building and running the game needs (scripts/play.sh).
set -euo pipefail

usage() { echo "usage: scripts/install-deps.sh [--play]" >&2; exit 2; }

# The game: the compiler, CMake with its make generator, and SDL2's development files (which bring
# the X11 headers and library the host asks the X server with).
play=(cmake g++ make pkg-config libsdl2-dev)
# The tests: GoogleTest, and for the window check and the benchmarks a virtual X display (xvfb-run
# needs xauth, which xvfb only recommends) and xdotool to move the pointer and type into it. The
# benchmarks: Google Benchmark.
tests=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool)

[ $# -le 1 ] || usage
case "${1:-}" in
  --play) packages=("${play[@]}") ;;
  "") packages=("${play[@]}" "${tests[@]}") ;;
  *) usage ;;
esac

missing=()
for p in "${packages[@]}"; do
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
