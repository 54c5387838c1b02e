#!/usr/bin/env bash
# Checks the Debian package as a packager would take it. Builds it twice with the README's
# `cmake --workflow --preset deb`, from two clean clones of the commit checked out (HEAD) in two
# different folders, under a different umask, time zone and locale, and compares the two .deb
# files byte for byte; where they differ it shows how (the control files, the file lists, then
# every file that differs). Every file in the package bears the commit's time. Then lintian, as
# strict as it goes (-I -E --pedantic), must report no error, warning or information tag, and no
# pedantic tag but those the README's Installing section explains (KNOWN_PEDANTIC below).
# Usage: scripts/check-package.sh [--keep]   (--keep leaves the clones and builds in place)
set -euo pipefail
cd "$(dirname "$0")/.."

# lintian's pedantic tags that the package keeps on purpose, each explained in the README.
KNOWN_PEDANTIC=()

keep=""
case "${1:-}" in
  --keep) keep=yes ;;
  "") ;;
  *) echo "usage: scripts/check-package.sh [--keep]" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "usage: scripts/check-package.sh [--keep]" >&2; exit 2; }

scripts/install-deps.sh
command -v git >/dev/null || { echo "check-package: needs git" >&2; exit 1; }
commit="$(git rev-parse HEAD)"
epoch="$(git log -1 --format=%ct "$commit")"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "check-package: note: the working tree has changes; this checks the commit $commit alone"
fi

scratch="$(mktemp -d)"
cleanup() {
  if [ -n "$keep" ]; then echo "check-package: kept $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
step() { echo "== $*"; }

# Builds the package in a clone at $1, in a subshell with the umask, TZ and locale given after it.
build_in() {
  local dir="$1" mask="$2" zone="$3" locale="$4"
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-checkout "$PWD" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  (
    umask "$mask"
    cd "$dir"
    # The time comes from the commit: no SOURCE_DATE_EPOCH from outside.
    env -u SOURCE_DATE_EPOCH TZ="$zone" LC_ALL="$locale" \
      cmake --workflow --preset deb >"$dir.log" 2>&1
  ) || { tail -n 30 "$dir.log" >&2; echo "check-package: the build in $dir failed" >&2; exit 1; }
  ls "$dir"/build/deb/vordelimus_*.deb
}

step "two builds of $commit"
start=$SECONDS
first="$(build_in "$scratch/one/vordelimus" 022 UTC C.UTF-8)"
second="$(build_in "$scratch/second/folder/of/another/length/vordelimus-again" 002 \
          America/St_Johns C)"
echo "$first"
echo "$second"
echo "both built in $((SECONDS - start)) s"

step "byte for byte"
[ "$(basename "$first")" = "$(basename "$second")" ] ||
  fail "the packages' names differ: $(basename "$first"), $(basename "$second")"
if cmp "$first" "$second"; then
  echo "identical: $(sha256sum < "$first" | cut -d' ' -f1), $(stat -c %s "$first") bytes"
else
  fail "the two packages differ"
  diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second") || true
  diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
  for n in 1 2; do
    deb="$first"; [ "$n" = 2 ] && deb="$second"
    mkdir -p "$scratch/x$n/control"
    dpkg-deb -x "$deb" "$scratch/x$n/data"
    dpkg-deb -e "$deb" "$scratch/x$n/control/DEBIAN"
  done
  diff -r "$scratch/x1" "$scratch/x2" || true
fi

step "the time stamps"
stamp="$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
others="$(dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time |
          awk -v s="$stamp" '$4 " " $5 != s')"
if [ -n "$others" ]; then
  fail "files without the commit's time ($stamp): $others"
else
  echo "every file bears the commit's time, $stamp UTC"
fi

step "lintian -I -E --pedantic"
lintian --version
# --fail-on none: the tags are judged here; an exit code other than 0 means lintian could not
# check the package at all.
code=0
report="$(lintian -I -E --pedantic --fail-on none --tag-display-limit 0 "$first" \
          2>"$scratch/lintian.err")" || code=$?
grep -v "running with root privileges" "$scratch/lintian.err" >&2 || true
[ "$code" -eq 0 ] || fail "lintian could not check the package (exit code $code)"
unexpected=""
while IFS= read -r line; do
  [ -n "$line" ] || continue
  tag="$(awk '{print $3}' <<< "$line")"
  if [[ "$line" == P:* ]] && printf '%s\n' "${KNOWN_PEDANTIC[@]}" | grep -qx -- "$tag"; then
    echo "kept (see the README): $line"
  else
    unexpected+="$line"$'\n'
  fi
done <<< "$report"
[ -z "$unexpected" ] || fail "lintian reports:"$'\n'"$unexpected"
[ -n "$unexpected" ] || echo "no error, warning, information or unexplained pedantic tag"

if [ "$failures" -gt 0 ]; then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package: two builds in two folders give the same package, and lintian takes it"
