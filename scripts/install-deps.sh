#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, when any is missing:
# with apt-get as root, through sudo otherwise; without either it prints the apt-get line and stops.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev googletest libgtest-dev libbenchmark-dev
          xvfb xdotool imagemagick x11-utils procps)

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
