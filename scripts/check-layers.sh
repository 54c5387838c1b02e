#!/usr/bin/env bash
# Checks the layering of src/: a file includes headers of its own folder and of the folders below
# it, never of one above. Bottom to top: platform, input, menu, screen, field, besttimes, game.
# The hosts (every folder in src/platform/: sdl, headless, ...) are platform-level: they include
# the platform core and their own folder only; the core (src/platform/*) includes no host; the
# files straight in src/ (main.cpp) are the top, the only place that picks a host. Only #include "folder/file.h" is read; <...> is ignored.
# Usage: scripts/check-layers.sh [SRC_ROOT] (default: the repository's src). Prints every
# offending include as FILE:LINE: and exits 1 when there is one.
set -euo pipefail

usage() { echo "usage: scripts/check-layers.sh [SRC_ROOT]" >&2; exit 2; }
[ $# -le 1 ] || usage
if [ $# -eq 0 ]; then cd "$(dirname "$0")/.."; root=src; else root="${1%/}"; fi
[ -d "$root" ] || { echo "check-layers: no folder $root" >&2; exit 2; }

order=(platform input menu screen field besttimes game)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

# Where a path below src/ stands: "top", "core", "host:NAME", "layer:NAME" or "unknown:NAME".
place() {
  local path="$1" first rest
  [[ "$path" == */* ]] || { echo top; return; }
  first="${path%%/*}" rest="${path#*/}"
  if [ "$first" = platform ]; then
    if [[ "$rest" == */* ]]; then echo "host:${rest%%/*}"; else echo core; fi
  elif [ -n "${rank[$first]+set}" ]; then
    echo "layer:$first"
  else
    echo "unknown:$first"
  fi
}

# Why FROM (a file's place) may not include TO (the header's place); nothing when it may.
refusal() {
  local from="$1" to="$2"
  case "$from:$to" in
    top:*|core:core) return ;;
    unknown:*) echo "its folder ${from#unknown:} is not in the layer order" ;;
    *:unknown:*) echo "folder ${to#unknown:} is not in the layer order" ;;
    host:*:core) return ;;
    host:*:host:*)
      [ "$from" = "$to" ] || echo "the host ${from#host:} includes another host, ${to#host:}" ;;
    host:*:layer:*) echo "the host ${from#host:} is platform-level, ${to#layer:} is above it" ;;
    core:host:*) echo "the platform core includes the host ${to#host:}" ;;
    core:layer:*) echo "platform includes ${to#layer:}, a layer above it" ;;
    layer:*:host:*) echo "${from#layer:} includes the host ${to#host:}: only main.cpp picks one" ;;
    layer:*:core) return ;;
    layer:*:layer:*)
      local f="${from#layer:}" t="${to#layer:}"
      [ "${rank[$t]}" -le "${rank[$f]}" ] || echo "$f includes $t, a layer above it" ;;
  esac
}

files=0 bad=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  from="$(place "${file#"$root"/}")"
  n=0
  while IFS= read -r text || [ -n "$text" ]; do  # a last line without a newline too
    n=$((n + 1))
    [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    header="${BASH_REMATCH[1]}"
    if [[ "$header" == *..* ]]; then
      why="a path with .. cannot be checked"
    elif [[ "$header" != */* ]]; then
      continue  # a header beside the file: its own folder
    else
      why="$(refusal "$from" "$(place "$header")")"
    fi
    [ -z "$why" ] || { echo "$file:$n: #include \"$header\": $why" >&2; bad=$((bad + 1)); }
  done < "$file"
done < <(find "$root" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
                              -o -name '*.inc' \) -print0 | sort -z)

if [ "$bad" -gt 0 ]; then
  echo "check-layers: $bad include(s) against the layer order in $root" >&2
  exit 1
fi
echo "check-layers: $files files in $root, every include respects the layer order"
