#!/usr/bin/env bash
# Builds the fuzzers of toplist.dat and of the replay file with clang and libFuzzer in a build of
# their own (build/fuzz, the fuzz preset) and runs each for SECONDS seconds (default 60) from its
# seed corpus in fuzz/corpus/toplist and fuzz/corpus/replay. The corpus is copied first, so what
# the fuzzer adds never lands in the tree; an input that breaks a rule is kept as
# build/fuzz/NAME-crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2; }
[ $# -le 1 ] || usage
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target toplist_fuzz replay_fuzz -j "$(nproc)"

# Every input is written to the disk and saved again with its flushes: on tmpfs they cost nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
# fuzz NAME MAX_LEN: NAME's fuzzer from its seeds, its inputs at most MAX_LEN bytes.
fuzz() {
  local name="$1" max_len="$2"
  mkdir "$corpus/$name"
  cp "fuzz/corpus/$name"/* "$corpus/$name/"
  "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$PWD/build/fuzz/$name-" "$corpus/$name"
  echo "fuzz: $name: $(find "$corpus/$name" -type f | wc -l) inputs in the corpus after" \
    "$seconds s ($(find "fuzz/corpus/$name" -type f | wc -l) seeds)"
}
fuzz toplist 8192
# Long enough for lines past the longest a replay takes.
fuzz replay 40000
