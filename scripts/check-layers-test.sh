#!/usr/bin/env bash
# Tests scripts/check-layers.sh on a small made-up src/: every include the layer order allows
# passes, and each kind of forbidden include, added alone, fails naming its file, line and header.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# FILE|LINE: one allowed include of each kind, written into the tree below.
allowed=(
  'main.cpp|#include "platform/sdl/sdl_host.h"'
  'main.cpp|#include "game/program.h"'
  'game/program.cpp|#include "besttimes/besttimes.h"'
  'game/program.cpp|#include "game/program.h"'
  'besttimes/besttimes.cpp|#include "field/field.h"'
  'field/field.cpp|#include "screen/cells.h"'
  'screen/cells.cpp|#include "menu/engine.h"'
  'menu/engine.cpp|#include "input/mouse.h"'
  'input/mouse.cpp|#include "platform/mousedriver.h"'
  'input/mouse.cpp|  #  include "mouse.h"'
  'platform/graph.cpp|#include "platform/graph.h"'
  'platform/graph.cpp|#include <game/not_ours.h>'
  'platform/graph.cpp|// #include "game/commented_out.h"'
  'platform/sdl/sdl_host.cpp|#include "platform/host.h"'
  'platform/sdl/sdl_host.cpp|#include "platform/sdl/sdl_host.h"'
  'platform/headless/headless_host.h|#include "platform/headless/script.h"'
  'platform/web/web_host.cpp|#include "platform/framebuffer.h"'
)
# FILE|LINE|the reason the check gives.
forbidden=(
  'screen/cells.cpp|#include "game/x.h"|screen includes game, a layer above it'
  'input/keys.h|#include "menu/engine.h"|input includes menu, a layer above it'
  'besttimes/besttimes.cpp|#include "game/sizes.h"|besttimes includes game, a layer above it'
  'platform/graph.cpp|#include "platform/sdl/sdl_host.h"|the platform core includes the host sdl'
  'platform/graph.cpp|#include "screen/x.h"|platform includes screen, a layer above it'
  'platform/sdl/sdl_host.cpp|#include "platform/headless/headless_host.h"|the host sdl includes another host, headless'
  'platform/headless/headless_host.h|#include "input/mouse.h"|the host headless is platform-level, input is above it'
  'game/program.cpp|#include "platform/sdl/sdl_host.h"|game includes the host sdl: only main.cpp picks one'
  'menu/engine.cpp|#include "util/x.h"|folder util is not in the layer order'
  'util/x.cpp|#include "platform/graph.h"|its folder util is not in the layer order'
  'field/field.cpp|#include "../game/x.h"|a path with .. cannot be checked'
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
"$check" "$scratch/good" >/dev/null 2>"$scratch/err" || fail "the allowed tree: $(cat "$scratch/err")"

for i in "${!forbidden[@]}"; do
  IFS='|' read -r file line reason <<< "${forbidden[$i]}"
  tree="$scratch/bad$i"
  make_tree "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s' "$line" >> "$tree/$file"  # the last line, without a newline
  number=$(wc -l < "$tree/$file"); number=$((number + 1))
  if "$check" "$tree" >/dev/null 2>"$scratch/err"; then
    fail "$file with $line passed"
  elif ! grep -qxF "$tree/$file:$number: $line: $reason" "$scratch/err"; then
    fail "$file with $line: $(cat "$scratch/err")"
  fi
done

total=$((${#forbidden[@]} + 1))
echo "check-layers-test: $((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
