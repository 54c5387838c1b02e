#!/usr/bin/env bash
# Builds the game alone (no tests, no benchmarks, so no test tools are installed) and starts it
# in the folder it was called from, where toplist.dat is kept, passing the arguments on.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$repo"
  scripts/install-deps.sh --play
  cmake --preset play >/dev/null
  cmake --build --preset play --target vordelimus -j "$(nproc)"
)
exec "$repo/build/play/vordelimus" "$@"
