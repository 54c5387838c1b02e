#!/usr/bin/env bash
# Tests scripts/check-layers.sh on a small made-up src/ and tests/: every include the layer order
# allows passes, and each kind of forbidden include, added alone, fails naming its file, line and
# header.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# FILE|LINE: one allowed include of each kind, written into the tree below.
allowed=(
  'src/main.cpp|#include "platform/sdl/sdl_host.h"'
  'src/main.cpp|#include "game/program.h"'
  'src/game/program.cpp|#include "besttimes/besttimes.h"'
  'src/game/program.cpp|#include "game/program.h"'
  'src/besttimes/besttimes.cpp|#include "field/field.h"'
  'src/field/field.cpp|#include "screen/cells.h"'
  'src/screen/cells.cpp|#include "menu/engine.h"'
  'src/menu/engine.cpp|#include "input/mouse.h"'
  'src/input/mouse.cpp|#include "platform/mousedriver.h"'
  'src/input/mouse.cpp|  #  include "mouse.h"'
  'src/platform/graph.cpp|#include "platform/graph.h"'
  'src/platform/graph.cpp|#include <game/not_ours.h>'
  'src/platform/graph.cpp|// #include "game/commented_out.h"'
  'src/platform/sdl/sdl_host.cpp|#include "platform/host.h"'
  'src/platform/sdl/sdl_host.cpp|#include "platform/sdl/sdl_host.h"'
  'src/platform/headless/headless_host.h|#include "platform/headless/script.h"'
  'src/platform/web/web_host.cpp|#include "platform/framebuffer.h"'
  'tests/support/fresh_screen.h|#include "screen/cells.h"'
  'tests/support/fresh_field.h|#include "support/fresh_screen.h"'
  'tests/support/fresh_field.h|#include "field/field.h"'
  'tests/support/fresh_game.h|#include "game/program.h"'
  'tests/field/field_support.h|#include "support/fresh_field.h"'
  'tests/field/rules_test.cpp|#include "field/field_support.h"'
  'tests/field/rules_test.cpp|#include "menu/tables.h"'
  'tests/field/rules_test.cpp|#include "platform/headless/headless_host.h"'
  'tests/field/drawn/order_test.cpp|#include "field/field.h"'
  'tests/screen/cells_test.cpp|#include "support/fresh_screen.h"'
  'tests/game/game_fixture.h|#include "support/fresh_game.h"'
  'tests/game/events_test.cpp|#include "game_fixture.h"'
  'tests/game/events_test.cpp|#include "e2e/e2e_support.h"'
  'tests/e2e/e2e_support.h|#include "field/field.h"'
  'tests/e2e/games_test.cpp|#include "e2e_support.h"'
  'tests/e2e/games_test.cpp|#include "support/fresh_game.h"'
  'tests/besttimes/corpus_test.cpp|#include "toplist_check.h"'
  'tests/sdlhost/present_test.cpp|#include "platform/sdl/sdl_present.h"'
  'tests/sdlhost/present_test.cpp|#include "screen/sprites.h"'
)
# FILE|LINE|the reason the check gives.
forbidden=(
  'src/screen/cells.cpp|#include "game/x.h"|screen includes game, a layer above it'
  'src/input/keys.h|#include "menu/engine.h"|input includes menu, a layer above it'
  'src/besttimes/besttimes.cpp|#include "game/sizes.h"|besttimes includes game, a layer above it'
  'src/platform/graph.cpp|#include "platform/sdl/sdl_host.h"|the platform core includes the host sdl'
  'src/platform/graph.cpp|#include "screen/x.h"|platform includes screen, a layer above it'
  'src/platform/sdl/sdl_host.cpp|#include "platform/headless/headless_host.h"|the host sdl includes another host, headless'
  'src/platform/headless/headless_host.h|#include "input/mouse.h"|the host headless is platform-level, input is above it'
  'src/game/program.cpp|#include "platform/sdl/sdl_host.h"|game includes the host sdl: only main.cpp picks one'
  'src/menu/engine.cpp|#include "util/x.h"|folder util is not in the layer order'
  'src/util/x.cpp|#include "platform/graph.h"|its folder util is not in the layer order'
  'src/field/field.cpp|#include "../game/x.h"|a path with .. cannot be checked'
  'tests/screen/clock_test.cpp|#include "game/program.h"|the tests of screen include game, a layer above it'
  'tests/field/drawn/order_test.cpp|#include "besttimes/b.h"|the tests of field include besttimes, a layer above it'
  'tests/screen/cells_test.cpp|#include "support/fresh_field.h"|the tests of screen include a test header that stands on field, a layer above it'
  'tests/screen/cells_test.cpp|#include "field/field_support.h"|the tests of screen include a test header that stands on field, a layer above it'
  'tests/menu/engine_test.cpp|#include "e2e/e2e_support.h"|the tests of menu include a test header that stands on field, a layer above it'
  'tests/field/field_support.h|#include "support/fresh_game.h"|the tests of field include a test header that stands on game, a layer above it'
  'tests/field/rules_test.cpp|#include "util/x.h"|folder util is not in the layer order'
  'tests/field/rules_test.cpp|#include "../game/x.h"|a path with .. cannot be checked'
)

# Writes a tree of the allowed includes into $1.
make_tree() {
  local entry
  for entry in "${allowed[@]}"; do
    mkdir -p "$1/$(dirname "${entry%%|*}")"
    printf '%s\n' "${entry#*|}" >> "$1/${entry%%|*}"
  done
}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

make_tree "$scratch/good"
"$check" "$scratch/good/src" "$scratch/good/tests" >/dev/null 2>"$scratch/err" ||
  fail "the allowed tree: $(cat "$scratch/err")"

for i in "${!forbidden[@]}"; do
  IFS='|' read -r file line reason <<< "${forbidden[$i]}"
  tree="$scratch/bad$i"
  make_tree "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s' "$line" >> "$tree/$file"  # the last line, without a newline
  number=$(wc -l < "$tree/$file"); number=$((number + 1))
  if "$check" "$tree/src" "$tree/tests" >/dev/null 2>"$scratch/err"; then
    fail "$file with $line passed"
  elif ! grep -qxF "$tree/$file:$number: $line: $reason" "$scratch/err"; then
    fail "$file with $line: $(cat "$scratch/err")"
  fi
done

total=$((${#forbidden[@]} + 1))
echo "check-layers-test: $((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
