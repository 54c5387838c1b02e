#!/usr/bin/env bash
# Checks the layering of src/ and of tests/: a file includes headers of its own folder and of the
# folders below it, never of one above. Bottom to top: platform, input, menu, screen, field,
# besttimes, game. The hosts (every folder in src/platform/: sdl, headless, ...) are
# platform-level: they include the platform core and their own folder only; the core
# (src/platform/*) includes no host; the files straight in src/ (main.cpp) are the top, the only
# place that picks a host. Only #include "folder/file.h" is read; <...> is ignored.
# In tests/, the tests of a layer (tests/LAYER/, its subfolders too) include that layer and the
# ones below it, and any host: a test picks its host. A header of the tests (tests/support/ and
# the helpers beside the tests) stands on the highest layer that it includes, directly or through
# other test headers, and a layer's tests include it only when that is their layer or one below.
# The other folders of tests/ (end-to-end games, the hosts' tests, the tools') are the top.
# Usage: scripts/check-layers.sh [SRC_ROOT [TESTS_ROOT]] (default: the repository's src and
# tests; with SRC_ROOT alone, src only). Prints every offending include as FILE:LINE: and exits 1
# when there is one.
set -euo pipefail

usage() { echo "usage: scripts/check-layers.sh [SRC_ROOT [TESTS_ROOT]]" >&2; exit 2; }
[ $# -le 2 ] || usage
tests=""
if [ $# -eq 0 ]; then
  cd "$(dirname "$0")/.."
  root=src tests=tests
else
  root="${1%/}"
  [ $# -lt 2 ] || tests="${2%/}"
fi
[ -d "$root" ] || { echo "check-layers: no folder $root" >&2; exit 2; }
[ -z "$tests" ] || [ -d "$tests" ] || { echo "check-layers: no folder $tests" >&2; exit 2; }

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

# The quoted includes of FILE, one "LINE HEADER" a line.
includes() {
  local n=0 text
  while IFS= read -r text || [ -n "$text" ]; do  # a last line without a newline too
    n=$((n + 1))
    [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    echo "$n ${BASH_REMATCH[1]}"
  done < "$1"
}

sources() {
  find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \
                     -o -name '*.inc' \) -print0 | sort -z
}

files=0 bad=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  from="$(place "${file#"$root"/}")"
  while read -r n header; do
    if [[ "$header" == *..* ]]; then
      why="a path with .. cannot be checked"
    elif [[ "$header" != */* ]]; then
      continue  # a header beside the file: its own folder
    else
      why="$(refusal "$from" "$(place "$header")")"
    fi
    [ -z "$why" ] || { echo "$file:$n: #include \"$header\": $why" >&2; bad=$((bad + 1)); }
  done < <(includes "$file")
done < <(sources "$root")

# --- tests/ -----------------------------------------------------------------------------------

# The layer a header of src/ stands on, as a rank in the order: hosts and the core are the
# platform's; nothing when its folder is in no layer.
src_rank() {
  local to
  to="$(place "$1")"
  case "$to" in
    core | host:*) echo 0 ;;
    layer:*) echo "${rank[${to#layer:}]}" ;;
  esac
}

# What an include of FILE (a path below the tests folder) names: "test:PATH" for a header of the
# tests, "src:PATH" for one of src/, "skip" for a header of neither, found on another include path
# of the program.
resolve() {
  local file="$1" header="$2" beside
  beside="$(dirname "$file")"
  if [[ "$header" != */* ]]; then
    if [ -f "$tests/$beside/$header" ]; then
      if [ "$beside" = . ]; then echo "test:$header"; else echo "test:$beside/$header"; fi
    else
      echo skip
    fi
  elif [ -f "$tests/$header" ]; then
    echo "test:$header"
  else
    echo "src:$header"
  fi
}

# The rank a header of the tests stands on: the highest of what it includes; 0 when it includes
# nothing of ours. A header met again while it is being ranked (a cycle) counts as 0.
declare -A test_rank
rank_of_test_header() {
  local path="$1" n header target r highest=0
  if [ -n "${test_rank[$path]+set}" ]; then echo "${test_rank[$path]}"; return; fi
  test_rank[$path]=0
  while read -r n header; do
    [[ "$header" != *..* ]] || continue
    target="$(resolve "$path" "$header")"
    case "$target" in
      test:*) r="$(rank_of_test_header "${target#test:}")" ;;
      src:*) r="$(src_rank "${target#src:}")" ;;
      *) r="" ;;
    esac
    [ -z "$r" ] || [ "$r" -le "$highest" ] || highest="$r"
  done < <(includes "$tests/$path")
  test_rank[$path]=$highest
  echo "$highest"
}

if [ -n "$tests" ]; then
  while IFS= read -r -d '' file; do
    files=$((files + 1))
    path="${file#"$tests"/}"
    folder="${path%%/*}"
    [[ "$path" == */* ]] || folder=""
    while read -r n header; do
      why=""
      if [[ "$header" == *..* ]]; then
        why="a path with .. cannot be checked"
      else
        target="$(resolve "$path" "$header")"
        case "$target" in
          src:*)
            to="$(place "${target#src:}")"
            if [[ "$to" == unknown:* ]]; then
              why="folder ${to#unknown:} is not in the layer order"
            elif [ -n "$folder" ] && [ -n "${rank[$folder]+set}" ] && [[ "$to" == layer:* ]] &&
                 [ "${rank[${to#layer:}]}" -gt "${rank[$folder]}" ]; then
              why="the tests of $folder include ${to#layer:}, a layer above it"
            fi ;;
          test:*)
            if [ -n "$folder" ] && [ -n "${rank[$folder]+set}" ]; then
              # Ranked in this shell, so that the rank is kept for the rest of the check.
              rank_of_test_header "${target#test:}" >/dev/null
              r="${test_rank[${target#test:}]}"
              [ "$r" -le "${rank[$folder]}" ] || why="the tests of $folder include a test header \
that stands on ${order[$r]}, a layer above it"
            fi ;;
        esac
      fi
      [ -z "$why" ] || { echo "$file:$n: #include \"$header\": $why" >&2; bad=$((bad + 1)); }
    done < <(includes "$file")
  done < <(sources "$tests")
fi

where="$root${tests:+ and $tests}"
if [ "$bad" -gt 0 ]; then
  echo "check-layers: $bad include(s) against the layer order in $where" >&2
  exit 1
fi
echo "check-layers: $files files in $where, every include respects the layer order"
