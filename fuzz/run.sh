#!/usr/bin/env bash
# Builds the toplist.dat fuzzer with clang and libFuzzer in a build of its own (build/fuzz, the
# fuzz preset) and runs it for SECONDS seconds (default 60) from the seed corpus in
# fuzz/corpus/toplist. The corpus is copied first, so what the fuzzer adds never lands in the
# tree; an input that breaks a rule is kept as build/fuzz/toplist-crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2; }
[ $# -le 1 ] || usage
seconds="${1:-60}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target toplist_fuzz -j "$(nproc)"

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/toplist/* "$corpus/"
# Every input is written to the disk and saved again with its flushes: on tmpfs they cost nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
build/fuzz/fuzz/toplist_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$PWD/build/fuzz/toplist-" "$corpus"
echo "fuzz: $(find "$corpus" -type f | wc -l) inputs in the corpus after $seconds s" \
  "($(find fuzz/corpus/toplist -type f | wc -l) seeds)"
