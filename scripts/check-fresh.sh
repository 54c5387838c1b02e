#!/usr/bin/env bash
# The README's promise on a machine nobody has touched: a fresh root of a Debian release
# (debootstrap --variant=minbase, from this machine's own apt mirror, with the security and
# updates suites a new stable machine has), a clean clone of HEAD in it, and inside it, as root,
# exactly the README's two commands: scripts/play.sh builds and ends with the no-display line and
# exit code 1 (the root has no display), scripts/test.sh passes, and installs nothing of the
# browser's; then scripts/test-web.sh.
#
#   scripts/check-fresh.sh [options] RELEASE        RELEASE: bookworm, trixie, sid, ...
#     --sdl2-compat     SDL2's API from sdl2-compat over SDL3 in place of libsdl2 (installed
#                       before the commands run)
#     --no-web          leave out scripts/test-web.sh
#     --install-check   also scripts/check-install.sh, after scripts/test.sh
#     --window-check    also the game in real windows, after scripts/test.sh: tests/window/run.sh
#                       --quits 20 (a bare Xvfb) and scripts/check-window.sh (Xvfb and openbox)
#     --jobs N          builds and tests inside use N processors (OMP_NUM_THREADS=N, which nproc
#                       honours, so the scripts' -j "$(nproc)" is -j N)
#     --stale-mirror    apt in the root accepts Release files past their Valid-Until (a mirror
#                       that has stopped following sid, say)
#     --also COMMAND    also COMMAND (a line for bash in the clone, e.g. "fuzz/run.sh 10"), after
#                       the other checks and before scripts/test-web.sh; may be given again
#     --keep-going      run every step even after one has failed, and list the failures at the end
#     --no-cache        bootstrap afresh even when a cached root is there (and cache the new one)
#     --keep            keep the root (its mounts are undone all the same) and print where it is
#
# Only the minbase root is cached (VORDELIMUS_ROOTS, /var/cache/vordelimus/roots by default:
# RELEASE.tar.zst), never one with the project's packages, so that every run proves
# install-deps.sh from the bare state; a cached root is brought up to date (apt-get update and
# upgrade) before anything else runs in it. The downloaded .deb files are kept per release
# (RELEASE-archives/) and bound into the root's /var/cache/apt/archives. The host's CA store and
# its proxy and npm settings go in, so that apt and npm reach the network as they do here.
#
# The mounts (the root onto itself, /proc, /sys, /dev, /dev/pts, the archives) live in a mount
# namespace of this script's own, undone on every way out; the root is removed only when nothing
# is mounted under it. Needs root, debootstrap, git, zstd and unshare.
set -euo pipefail
# The whole script is read before any of it runs, so that a change to the file cannot reach a run
# (shellcheck takes the traps' functions in the block for unreachable).
# shellcheck disable=SC2317
{

usage() {
  echo "usage: scripts/check-fresh.sh [--sdl2-compat] [--no-web] [--install-check] [--jobs N]" \
    "[--window-check] [--also COMMAND]... [--keep-going] [--stale-mirror] [--no-cache] [--keep]" \
    "RELEASE" >&2
  exit 2
}

say() { echo "check-fresh: $*" >&2; }
die() {
  say "$*"
  exit 1
}

# Ends every process whose root is the given folder: what the commands left running there.
kill_in_root() {
  local pid
  for pid in /proc/[0-9]*; do
    pid="${pid#/proc/}"
    [ "$pid" != $$ ] || continue
    if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$1" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  done
}

# ---------------------------------------------------------------------------------------------
# Inside the script's own mount namespace: the mounts, the commands in the root, the unmounting.
# ---------------------------------------------------------------------------------------------
if [ "${VORDELIMUS_FRESH_STAGE:-}" = mounted ]; then
  root="$1"
  archives="$2"
  shift 2
  mounts=()
  # Every process still running in the root, then every mount under it, innermost first; a lazy
  # unmount of the whole tree is the last resort.
  undo() {
    kill_in_root "$root"
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
      umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -q "^$root\(/\|\$\)"; then
      umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null || true
    fi
    mounts=()
  }
  trap undo EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  on() {
    mount "$@"
    mounts+=("${*: -1}")
  }
  # The root a mount point of its own (the file-fault tests make / private in a namespace of
  # theirs, which only a mount point can be), then the kernel's file systems and the devices.
  on --bind "$root" "$root"
  mount --make-private "$root"
  on -t proc proc "$root/proc"
  on --bind /sys "$root/sys"
  on --bind /dev "$root/dev"
  on --bind /dev/pts "$root/dev/pts"
  on -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  on -t tmpfs -o mode=0755,nosuid,nodev run "$root/run"
  on --bind "$archives" "$root/var/cache/apt/archives"
  chroot "$root" chown _apt:root /var/cache/apt/archives/partial 2>/dev/null || true
  # A clean environment, as a root login on a new machine has it (no display, no session), and
  # the settings by which this machine reaches the network.
  env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
    TERM="${TERM:-dumb}" USER=root LOGNAME=root SHELL=/bin/bash)
  while IFS= read -r var; do
    env+=("$var=${!var}")
  done < <(compgen -e | grep -E '^(https?_proxy|no_proxy|HTTPS?_PROXY|NO_PROXY|npm_config_.*)$' || true)
  [ ! -f "$root/etc/vordelimus-host-ca.crt" ] ||
    env+=(NODE_EXTRA_CA_CERTS=/etc/vordelimus-host-ca.crt)
  [ -z "${VORDELIMUS_FRESH_JOBS:-}" ] || env+=(OMP_NUM_THREADS="$VORDELIMUS_FRESH_JOBS")
  # The tests that start an X server of their own look for a free display in the root's block.
  [ -z "${VORDELIMUS_FRESH_DISPLAY:-}" ] || env+=(VORDELIMUS_TEST_X_DISPLAY="$VORDELIMUS_FRESH_DISPLAY")
  # In the background, so that a signal reaches the traps at once, not when the commands end.
  chroot "$root" /usr/bin/env -i "${env[@]}" /bin/bash "$@" &
  code=0
  wait $! || code=$?
  undo
  exit "$code"
fi

# ---------------------------------------------------------------------------------------------
# Outside: the options, the root made or taken from the cache, the clone, and the clean-up.
# ---------------------------------------------------------------------------------------------
release=""
compat=0
web=1
install_check=0
window_check=0
keep_going=0
also=()
jobs=""
cache=1
keep=0
stale=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sdl2-compat) compat=1 ;;
    --no-web) web=0 ;;
    --install-check) install_check=1 ;;
    --window-check) window_check=1 ;;
    --jobs)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]*$ ]]; then usage; fi
      jobs="$2"
      shift
      ;;
    --stale-mirror) stale=1 ;;
    --also)
      [ $# -ge 2 ] || usage
      also+=("$2")
      shift
      ;;
    --keep-going) keep_going=1 ;;
    --no-cache) cache=0 ;;
    --keep) keep=1 ;;
    -*) usage ;;
    *)
      [ -z "$release" ] || usage
      release="$1"
      ;;
  esac
  shift
done
[[ "$release" =~ ^[a-z]+$ ]] || usage
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, mount and chroot)"
# debootstrap and zstd from the host's apt when they are missing; the rest comes with every Debian.
tools=()
command -v debootstrap >/dev/null 2>&1 || tools+=(debootstrap)
command -v zstd >/dev/null 2>&1 || tools+=(zstd)
if [ ${#tools[@]} -gt 0 ]; then
  say "installing ${tools[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
fi
for tool in debootstrap git zstd unshare chroot findmnt flock; do
  command -v "$tool" >/dev/null 2>&1 || die "needs $tool"
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
commit="$(git -C "$repo" rev-parse HEAD)"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  say "uncommitted changes are not tested: the root gets the commit ${commit:0:12}"
roots="${VORDELIMUS_ROOTS:-/var/cache/vordelimus/roots}"
mkdir -p "$roots"
# Without links, as /proc/PID/root names the root.
roots="$(cd "$roots" && pwd -P)"
tarball="$roots/$release.tar.zst"
archives="$roots/$release-archives"
mkdir -p "$archives/partial"
# One check of a release at a time: they share its cached root and its packages.
exec 9>"$roots/$release.lock"
if ! flock -n 9; then
  say "$release: waiting for another check of $release to end"
  flock 9
fi

# This machine's Debian mirror (and its security mirror) from its apt sources, deb822 or one-line.
mirror=""
security=""
pick() {
  local uri="$1" suites="$2"
  if [[ " $suites " == *-security* ]]; then
    [ -n "$security" ] || security="$uri"
  elif [ -z "$mirror" ]; then
    mirror="$uri"
  fi
}
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  # Each stanza's URIs and Suites; a stanza whose Types has no "deb" or that is disabled is skipped.
  while IFS=$'\t' read -r uri suites; do pick "$uri" "$suites"; done < <(awk '
    function flush() { if (deb && on && uri != "") print uri "\t" suites; deb = 0; on = 1; uri = ""; suites = "" }
    BEGIN { on = 1 }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
    tolower($1) == "enabled:" { on = (tolower($2) != "no") }
    tolower($1) == "uris:" { uri = $2 }
    tolower($1) == "suites:" { suites = ""; for (i = 2; i <= NF; i++) suites = suites " " $i }
    END { flush() }' "$file")
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  while IFS=$'\t' read -r uri suites; do pick "$uri" "$suites"; done < <(awk '
    $1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ } print $i "\t" $(i + 1) }' "$file")
done
mirror="${mirror:-http://deb.debian.org/debian}"
security="${security:-http://deb.debian.org/debian-security}"
mirror="${mirror%/}"
security="${security%/}"

# The root, in a folder of its own beside the cache; removed on every way out once nothing is
# mounted under it.
root="$(mktemp -d "$roots/$release.root.XXXXXX")"
chmod 0755 "$root"  # mktemp's 0700 would shut out every user but root, apt's _apt among them
mounted_under() { findmnt -rn -o TARGET | grep -q "^$root\(/\|\$\)"; }
inner=""
clean_up() {
  local code=$?
  trap - EXIT INT TERM
  if [ -n "$inner" ]; then
    kill -TERM "$inner" 2>/dev/null || true
    wait "$inner" 2>/dev/null || true
  fi
  kill_in_root "$root"
  if mounted_under; then
    umount -R "$root" 2>/dev/null || umount -R -l "$root" 2>/dev/null || true
  fi
  if mounted_under; then
    say "mounts are left under $root; it is not removed:"
    findmnt -rn -o TARGET | grep "^$root" >&2
    exit 1
  fi
  [ "$code" -eq 0 ] || say "$release: FAILED (exit code $code)"
  if [ "$keep" -eq 1 ]; then
    say "the root is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$code"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a bash script (read from standard input, with the given arguments) as root in the root,
# with its mounts in a namespace of their own.
in_root() {
  local script
  script="$(mktemp "$root/tmp/check-fresh.XXXXXX")"
  cat >"$script"
  VORDELIMUS_FRESH_STAGE=mounted VORDELIMUS_FRESH_JOBS="$jobs" \
    VORDELIMUS_FRESH_DISPLAY="${base:+$((base + 5))}" \
    unshare --mount --propagation private -- "$repo/scripts/check-fresh.sh" \
    "$root" "$archives" "/tmp/${script##*/}" "$@" &
  inner=$!
  local code=0
  wait "$inner" || code=$?
  inner=""
  rm -f "$script"
  return "$code"
}

start=$SECONDS
if [ "$cache" -eq 1 ] && [ -f "$tarball" ]; then
  say "$release: the cached minbase root ($tarball)"
  zstd -dc "$tarball" | tar -x -C "$root" --numeric-owner
  chmod 0755 "$root"
  fresh=0
else
  say "$release: debootstrap --variant=minbase from $mirror"
  debootstrap --variant=minbase --cache-dir="$archives" "$release" "$root" "$mirror" >"$root.log" 2>&1 ||
    {
      tail -n 30 "$root.log" >&2
      rm -f "$root.log"
      die "debootstrap failed"
    }
  rm -f "$root.log"
  # The sources a new machine of the release has: the release and, for a stable release, its
  # updates and security suites.
  rm -f "$root/etc/apt/sources.list"
  suites="$release"
  if [ "$release" != sid ] && [ "$release" != unstable ] && [ "$release" != experimental ]; then
    suites+=" $release-updates"
    cat >"$root/etc/apt/sources.list.d/debian-security.sources" <<EOF
Types: deb
URIs: $security
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fresh=1
fi

# What the host reaches the network by: its name service, apt's proxy, the CA store it trusts
# (the certificates it adds go where update-ca-certificates finds them again when the root
# installs ca-certificates), and npm's settings.
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp -L /etc/hosts "$root/etc/hosts" 2>/dev/null || true
if [ "$stale" -eq 1 ]; then
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/01vordelimus-stale-mirror"
else
  rm -f "$root/etc/apt/apt.conf.d/01vordelimus-stale-mirror"
fi
apt-config dump 2>/dev/null | grep -E '^Acquire::(https?|ftp)::Proxy ' | sed 's/$/;/' \
  >"$root/etc/apt/apt.conf.d/01vordelimus-host-proxy" || true
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
if [ -d /etc/ssl/certs ]; then
  mkdir -p "$root/etc/ssl"
  cp -a /etc/ssl/certs "$root/etc/ssl/"
fi
host_ca="${NODE_EXTRA_CA_CERTS:-}"
[ -f "$host_ca" ] || host_ca=/etc/ssl/certs/ca-certificates.crt
[ ! -f "$host_ca" ] || cp -L "$host_ca" "$root/etc/vordelimus-host-ca.crt"
rm -f "$root/root/.npmrc" "$root/etc/vordelimus-host-ca.crt"
npmrc="${HOME:-/root}/.npmrc"
if [ -f "$npmrc" ]; then
  cp -L "$npmrc" "$root/root/.npmrc"
fi
if command -v npm >/dev/null 2>&1; then
  cafile="$(npm config get cafile 2>/dev/null || true)"
  if [ -n "$cafile" ] && [ "$cafile" != null ] && [ "$cafile" != undefined ] && [ -f "$cafile" ]; then
    mkdir -p "$root$(dirname "$cafile")"
    cp -L "$cafile" "$root$cafile"
    echo "cafile=$cafile" >>"$root/root/.npmrc"
  fi
fi

# The minbase root brought up to date, and cached as it is now, before the project's packages.
in_root <<'EOF'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get -y -qq upgrade >/dev/null
apt-get -y -qq autoclean >/dev/null
EOF
if [ "$cache" -eq 1 ] || [ "$fresh" -eq 1 ]; then
  tar -C "$root" --numeric-owner --one-file-system --exclude=./tmp/check-fresh.* -c . |
    zstd -q -T2 -3 -o "$tarball.new" && mv "$tarball.new" "$tarball"
fi
say "$release: the minbase root is ready and up to date ($((SECONDS - start)) s)"

# X displays of the root's own. Its /tmp is its own, so xvfb-run -a there would take :99 whatever
# this machine or another root runs there, and X clients reach a server by the abstract socket,
# which every root shares with the host. The root takes a block of ten displays no one else holds
# (a lock under /run/lock for each block, and no socket of the block in use), and xvfb-run in the
# root is sent to it by lock files of the displays below the block.
for base in $(seq 300 10 990); do
  exec 8>"/run/lock/vordelimus-displays-$base.lock"
  flock -n 8 || continue
  grep -qE "@/tmp/\.X11-unix/X$((base / 10))[0-9]\b" /proc/net/unix || break
  exec 8>&-
done
[ -e /proc/self/fd/8 ] || die "no free block of X displays between :300 and :999"
for ((n = 99; n < base; n++)); do : >"$root/tmp/.X$n-lock"; done
say "$release: X displays :$base to :$((base + 9)) for the root"

# A clean clone of the commit: only what is committed.
say "$release: the commit ${commit:0:12}, cloned into the root's /root/vordelimus"
git clone -q --no-hardlinks "$repo" "$root/root/vordelimus"
git -C "$root/root/vordelimus" -c advice.detachedHead=false checkout -q "$commit"

in_root "$compat" "$web" "$install_check" "$window_check" "$keep_going" "${also[@]}" <<'EOF'
set -euo pipefail
compat="$1" web="$2" install_check="$3" window_check="$4" keep_going="$5"
shift 5
export DEBIAN_FRONTEND=noninteractive
t0=$SECONDS
failed=()
# Runs one step; a failure ends the run, or with --keep-going is noted and the next step runs.
step() {
  local what="$1"
  shift
  echo "check-fresh: == $what ==" >&2
  local code=0
  "$@" || code=$?
  if [ "$code" -eq 0 ]; then
    echo "check-fresh: ok: $what ($((SECONDS - t0)) s)" >&2
    return 0
  fi
  echo "check-fresh: FAIL: $what (exit code $code, $((SECONDS - t0)) s)" >&2
  failed+=("$what")
  [ "$keep_going" -eq 1 ] || exit 1
}
cd /root/vordelimus
echo "check-fresh: $(. /etc/os-release; echo "$PRETTY_NAME"), $(dpkg-query -W -f='${binary:Package}\n' | wc -l) packages" >&2

# Where SDL2's library comes from: its package, version and source package.
sdl2_source() {
  local package
  package="$(dpkg-query -S '*/libSDL2-2.0.so.0' 2>/dev/null | head -n 1 | cut -d: -f1)"
  [ -n "$package" ] || { echo "none"; return; }
  dpkg-query -W -f='${binary:Package} ${Version} from src:${source:Package}' "$package"
}
is_compat() { [[ "$(sdl2_source)" == *src:sdl2-compat ]]; }
# Debian 13 packs sdl2-compat apart (libsdl2-compat-dev provides libsdl2-dev); later releases make
# it libsdl2-dev itself.
install_compat() {
  apt-get update -qq
  if apt-cache show libsdl2-compat-dev >/dev/null 2>&1; then
    apt-get install -y -qq --no-install-recommends libsdl2-compat-dev >/dev/null
  else
    apt-get install -y -qq --no-install-recommends libsdl2-dev >/dev/null
  fi
  is_compat || { echo "SDL2 is not sdl2-compat here: $(sdl2_source)" >&2; return 1; }
}
[ "$compat" -eq 0 ] || step "sdl2-compat in place of libsdl2" install_compat

# Without a display: the build, then the game's one line and exit code 1.
play() {
  local code=0
  scripts/play.sh </dev/null 2>/tmp/play.err || code=$?
  tail -n 3 /tmp/play.err >&2
  [ "$code" -eq 1 ] && tail -n 1 /tmp/play.err | grep -q '^vordelimus: cannot open a display'
}
step "scripts/play.sh builds the game, which has no display: one line and exit code 1" play
echo "check-fresh: SDL2: $(sdl2_source)" >&2

# The tests, and what they installed: none of the browser's packages.
count() { dpkg-query -W -f='${binary:Package}\n' | wc -l; }
browser_stack() {
  # dpkg-query fails for the names it has never seen.
  { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' emscripten chromium firefox-esr npm nodejs 2>/dev/null || true; } |
    awk '$1 == "ii" { printf "%s ", $2 }'
}
before="$(count)"
step "scripts/test.sh" scripts/test.sh
echo "check-fresh: scripts/test.sh installed $(($(count) - before)) packages ($before before, $(count) after)" >&2
no_browser() {
  local stack
  stack="$(browser_stack)"
  [ -z "$stack" ] || { echo "installed: $stack" >&2; return 1; }
}
step "scripts/test.sh installed no emscripten, chromium, firefox-esr, npm or nodejs" no_browser

if [ "$window_check" -eq 1 ]; then
  step "tests/window/run.sh --quits 20" tests/window/run.sh --build build/default --quits 20
  step "scripts/check-window.sh" scripts/check-window.sh --build build/default
fi
[ "$install_check" -eq 0 ] || step "scripts/check-install.sh" scripts/check-install.sh
for command in "$@"; do
  step "$command" bash -c "$command"
done
[ "$compat" -eq 0 ] || step "sdl2-compat still in place" is_compat
[ "$web" -eq 0 ] || step "scripts/test-web.sh" scripts/test-web.sh

if [ ${#failed[@]} -gt 0 ]; then
  echo "check-fresh: failed:" >&2
  printf 'check-fresh:   %s\n' "${failed[@]}" >&2
  exit 1
fi
EOF
say "$release$([ "$compat" -eq 0 ] || echo " with sdl2-compat"): passed ($((SECONDS - start)) s in all)"
exit
}
