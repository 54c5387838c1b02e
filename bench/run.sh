#!/usr/bin/env bash
# Benchmarks: builds the benchmark's own build of the game, the bare SDL2 floor and the benchmark
# programs with the default preset, measures the game against the floor under a virtual X display
# of its own (start-up, CPU at rest, under pointer motion and typing, peak memory, closing), the
# start-up of both once more with SDL started under the session's UTF-8 locale, a storm of input
# far beyond human rates (peak memory, time to catch up), then the program's own work per event
# at scales 2 and 4 and the presenting micro-benchmarks. Options: --demo measures
# bench/demo_main.cpp instead of the game; --build DIR uses an already configured build folder;
# --runs N, --seconds S pass to the driver.
set -euo pipefail
cd "$(dirname "$0")/.."

build=""
program=vordelimus
driver_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --demo) program=demo ;;
    --build) build="$2"; shift ;;
    --runs|--seconds) driver_args+=("$1" "$2"); shift ;;
    *) echo "usage: bench/run.sh [--demo] [--build DIR] [--runs N] [--seconds S]" >&2; exit 2 ;;
  esac
  shift
done

targets=(vordelimus_bench_game vordelimus_bench_game_utf8 vordelimus_demo vordelimus_floor
         vordelimus_floor_utf8 bench_events bench_place bench_present bench_measure bench_storm)
if [ -z "$build" ]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target "${targets[@]}"
  build=build/default
else
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi

# The game from the shipped sources, linked with the clock at the first frame (first_frame.cpp);
# the shipped vordelimus is neither built nor run here.
game="$build/bench/vordelimus_bench_game"
[ "$program" = demo ] && game="$build/bench/vordelimus_demo"

echo "== the game window against the bare SDL2 floor (Xvfb 1920x1080x24) =="
xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/bench/bench_measure" "${driver_args[@]}" "$build/bench/vordelimus_floor" "$game"

echo
echo "== a storm of 100,000 events a second for ten seconds =="
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/bench_storm" "$game"

echo
echo "== start-up with SDL started under LANG=C.UTF-8, as SDL does on its own (Xvfb 1920x1080x24) =="
game_utf8="$build/bench/vordelimus_bench_game_utf8"
[ "$program" = demo ] && game_utf8="$build/bench/vordelimus_demo"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/bench/bench_measure" --startup-only "${driver_args[@]}" \
  "$build/bench/vordelimus_floor_utf8" "$game_utf8"

echo
echo "== the program's own work per event (SDL's dummy video driver) =="
for scale in 2 4; do
  "$build/bench/bench_events" --scale "$scale" --repeats 60
done

echo
echo "== the start-up's try of the best times' place (data folder made, table opened or made) =="
"$build/bench/bench_place"

echo
echo "== presenting through the scaling code at scales 2 and 4 =="
"$build/bench/bench_present" --benchmark_min_time=0.5
