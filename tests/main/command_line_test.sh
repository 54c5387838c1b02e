#!/usr/bin/env bash
# The program's command line, run on the built program: -h or --help and -v or --version print on
# standard output and exit 0, anything else prints the usage on standard error and exits 64
# (EX_USAGE), a code that no runtime error number shares; a closed pipe in place of either is a
# failed write, not a death by SIGPIPE. None of these opens a window (the game itself is started
# by the real-window checks).
# Usage: command_line_test.sh PROGRAM VERSION
set -uo pipefail
program="$1" version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/folder" "$scratch/home"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the arguments after the first; $1 names the case.
run() {
  local name="$1"; shift
  current="$name"
  # No display at all: an argument that started the game would fail to open its window. In a
  # folder and a home of its own, where it must leave no file (no toplist.dat).
  (cd "$scratch/folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$scratch/home" \
    SDL_VIDEODRIVER=none "$program" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null)
  code=$?
  out="$(cat "$scratch/out")" err="$(cat "$scratch/err")"
  [ -z "$(ls -A "$scratch/folder" "$scratch/home" | grep -v ':$' | grep .)" ] ||
    fail "$name: left a file behind"
}
expect_code() { [ "$code" -eq "$1" ] || fail "$current: exit code $code, not $1"; }
expect_in() {  # STREAM-NAME TEXT WANTED
  grep -qF -- "$3" <<< "$2" || fail "$current: $1 lacks '$3'"
}

usage="usage: vordelimus [-h | -v | --verify FILE | --replay FILE | --record FILE]"
for option in --help -h; do
  run "$option" "$option"
  expect_code 0
  [ -z "$err" ] || fail "$option wrote on standard error: $err"
  for wanted in "$usage" "-h, --help" "-v, --version" "left button steps" "right button" \
                "Esc" "quits at once" "Tab" "E X S D" "Space steps" "backslash" \
                "Alt+Enter or F11" "--replay FILE" "--record FILE" "toplist-1.replay" \
                "toplist.dat in the current folder if one is there, otherwise" \
                "\$XDG_DATA_HOME/vordelimus/toplist.dat (~/.local/share/vordelimus/toplist.dat)"; do
    expect_in stdout "$out" "$wanted"
  done
  # One screen: 24 lines of 80 columns.
  lines=$(wc -l < "$scratch/out")
  [ "$lines" -le 24 ] || fail "$option is $lines lines long"
  widest=$(awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }' "$scratch/out")
  [ "$widest" -le 80 ] || fail "$option has a line of $widest columns"
done

for option in --version -v; do
  run "$option" "$option"
  expect_code 0
  [ "$out" = "vordelimus $version" ] || fail "$option printed '$out', not 'vordelimus $version'"
  [ -z "$err" ] || fail "$option wrote on standard error: $err"
done

# Anything else: the usage on standard error, nothing on standard output, exit code 64.
bad_cases=("-H" "-V" "-hv" "--HELP" "help" "--help=1" "--versions" "" "-" "--help --version"
           "-h -v" "--version extra" "-v extra" "x --help" "--verify" "--verify a b" "--replay"
           "--replay a b" "--record" "--record a b")
for words in "${bad_cases[@]}"; do
  if [ -z "$words" ]; then run "an empty argument" ""; else read -ra args <<< "$words"; run "$words" "${args[@]}"; fi
  expect_code 64
  [ -z "$out" ] || fail "$current: wrote on standard output: $out"
  expect_in stderr "$err" "$usage"
done

# --verify FILE: a replay played without a window, in a folder of its own (run() finds no file
# left behind): what it proves on standard output, exit 0 only for the win of its header's level.
won="$(cd "$(dirname "$0")" && pwd)/won_game.replay"
run "--verify of a won game" --verify "$won"
expect_code 0
[ "$out" = $'level: 1\ntime: 12 s\nname: Tester\nsolved: yes' ] || fail "$current printed '$out'"
[ -z "$err" ] || fail "$current wrote on standard error: $err"
# verify_case NAME CODE STDOUT-OR-STDERR WANTED SED-EXPRESSION: the won replay edited by SED.
verify_case() {
  sed "$5" "$won" > "$scratch/edited.replay"
  run "$1" --verify "$scratch/edited.replay"
  expect_code "$2"
  if [ "$3" = stdout ]; then expect_in stdout "$out" "$4"; else expect_in stderr "$err" "$4"; fi
}
verify_case "--verify of a replay claiming another level" 1 stdout "solved: yes" 's/^level 1$/level 2/'
verify_case "--verify of a damaged replay" 1 stderr "edited.replay: line 7: the first seed" \
  's/^0 seed 424242$/0 seed 1/'
verify_case "--verify of a replay of other rules" 1 stderr "does not match this program" \
  '0,/ wait 1$/s/ wait 1$/ poll 1/'
run "--verify of no file" --verify "$scratch/none.replay"
expect_code 1
expect_in stderr "$err" "none.replay: No such file or directory"
# --replay reads its file as --verify does, before any window opens: a file that is missing or
# breaks the format is refused with its line and exit code 1.
run "--replay of no file" --replay "$scratch/none.replay"
expect_code 1
expect_in stderr "$err" "none.replay: No such file or directory"
sed 's/^0 seed 424242$/0 seed 1/' "$won" > "$scratch/damaged.replay"
run "--replay of a damaged replay" --replay "$scratch/damaged.replay"
expect_code 1
expect_in stderr "$err" "damaged.replay: line 7: the first seed"

# A help that cannot be written is an error, not a silent success.
if [ -w /dev/full ]; then
  "$program" --help >/dev/full 2>/dev/null
  code=$?
  [ "$code" -ne 0 ] || fail "--help into a full disk exited 0"
fi

# A write into a closed pipe is a failed write, not a death by SIGPIPE: the usage's report into a
# closed standard error still ends with 64, the help into a closed standard output with 1, and a
# start without a display, whose line goes into a closed standard error, with 1. The pipe's only
# reader is closed before the program starts, and SIGPIPE is set back to its default for it, in
# case whoever runs the tests ignores it.
closed_pipe() {  # NAME STREAM(1 or 2) CODE ARGS...
  local name="$1" stream="$2" want="$3"; shift 3
  local fifo="$scratch/fifo" reader writer
  rm -f "$fifo" && mkfifo "$fifo"
  exec {reader}<>"$fifo" {writer}>"$fifo"
  exec {reader}<&-
  if [ "$stream" = 1 ]; then
    (cd "$scratch/folder" && env --default-signal=PIPE -u DISPLAY -u WAYLAND_DISPLAY \
      SDL_VIDEODRIVER=none "$program" "$@" >&"$writer" 2>/dev/null </dev/null)
  else
    (cd "$scratch/folder" && env --default-signal=PIPE -u DISPLAY -u WAYLAND_DISPLAY \
      SDL_VIDEODRIVER=none "$program" "$@" 2>&"$writer" >/dev/null </dev/null)
  fi
  code=$?
  exec {writer}>&-
  rm -f "$fifo"
  [ "$code" -eq "$want" ] || fail "$name into a closed pipe: exit code $code, not $want"
}
closed_pipe "the usage" 2 64 --bogus
closed_pipe "--help" 1 1 --help
closed_pipe "no display's line" 2 1

echo "command line: $failures failure(s)"
[ "$failures" -eq 0 ]
