# shellcheck shell=bash
# What the window checks share (scripts/check-window.sh, scripts/check-wayland.sh,
# tests/window/run.sh): reading their options, --build DIR among them, and building the program
# and their checking programs. Sourced from the repository's top folder by a bash script that runs
# under set -euo pipefail.

# Reads the options ARG..., each of which takes a value: --build DIR sets build (empty when none
# names it); any other goes to own_option NAME VALUE, which the script defines and which fails
# for an option it does not know. An option it does not know, or one without its value, prints
# "usage: USAGE" and exits with code 2.
window_check_options() {
  local usage="$1"
  shift
  build=""
  while [ $# -gt 0 ]; do
    if [ $# -lt 2 ]; then
      echo "usage: $usage" >&2
      exit 2
    fi
    if [ "$1" = --build ]; then
      build="$2"
    elif ! own_option "$1" "$2"; then
      echo "usage: $usage" >&2
      exit 2
    fi
    shift 2
  done
}

# Builds the program and TARGET... in the build folder: the one --build named, else the default
# preset's, configured first with the packages it needs. Then game is the program's full path,
# golden the golden start screen's, and the checking programs are found by check_program NAME.
window_check_build() {
  if [ -z "$build" ]; then
    scripts/install-deps.sh
    cmake --preset default >/dev/null
    build=build/default
  fi
  cmake --build "$build" -j "$(nproc)" --target vordelimus "$@"
  # shellcheck disable=SC2034  # for the script that sources this file
  game="$(realpath "$build/vordelimus")"
  # shellcheck disable=SC2034

  golden="$(realpath tests/e2e/golden/start_screen.txt)"
}

# The full path of the checking program NAME (tests/window/NAME.cpp) in the build folder.
check_program() {
  realpath "$build/tests/window/$1"
}
