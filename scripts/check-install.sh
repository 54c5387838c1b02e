#!/usr/bin/env bash
# Checks the game as a desktop program. Builds the deb preset and installs it into an empty
# prefix: the program, the desktop entry, the icons at every size, the metainfo, the manual page
# and the documents, and nothing else; the desktop entry, the metainfo and the manual page pass
# their validators, the icons are the mine, the versions agree, the copyright file holds LICENSE.
# Then builds the Debian package, installs it on this machine with apt-get, starts the installed
# game from its desktop entry's Exec line in a real window under Xvfb, sees the start screen, ends
# it with Esc (exit code 0) and removes the package again. (scripts/check-package.sh checks the
# package itself: the same bytes from two folders, and lintian.)
# It installs and removes the package vordelimus on this machine: as root, through sudo otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

app=io.github.vordelimus.Vordelimus
sizes=(16 32 48 64 128 256)
build=build/deb

# How many pixels two pictures differ in. ImageMagick 6 prints the count alone; ImageMagick 7
# (Debian after 13) adds its share of the picture in brackets: "0 (0)".
differing_pixels() {
  local out
  out="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
  echo "${out%% (*}"
}

# What runs inside the virtual display: check-install.sh --window EXEC-LINE SCRATCH.
if [ "${1:-}" = "--window" ]; then
  exec_line="$2" scratch="$3"
  fail() { echo "check-install: $*" >&2; exit 1; }
  mkdir -p "$scratch/folder" "$scratch/home"
  # The PATH that Debian gives a user's session (/etc/login.defs), which holds /usr/games, and a
  # folder and home of the game's own, so that no toplist.dat lands anywhere else.
  user_path="$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)"
  user_path="${user_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}"
  # The Exec line without the field codes a launcher fills in (this one has none).
  command_line="$(sed 's/ %[fFuUdDnNickvm]//g' <<< "$exec_line")"
  (cd "$scratch/folder" &&
    exec env -u XDG_DATA_HOME PATH="$user_path" HOME="$scratch/home" sh -c "exec $command_line") &
  game=$!
  # The window, found by the class that the desktop entry's StartupWMClass names.
  window="$(timeout 20 xdotool search --sync --onlyvisible --classname vordelimus | head -n 1)" ||
    fail "no window of class vordelimus appeared"
  expected=/usr/share/doc/vordelimus/start-screen.png
  seen=""
  for _ in $(seq 50); do
    import -window "$window" "$scratch/window.png"
    read -r width height < <(identify -format '%w %h\n' "$scratch/window.png")
    scale=$((width / 640))
    if [ "$scale" -ge 1 ] && [ "$width" -eq $((640 * scale)) ] &&
       [ "$height" -eq $((480 * scale)) ]; then
      # Back to one window pixel a game pixel (each game pixel is a scale x scale block).
      convert "$scratch/window.png" -sample 640x480 "$scratch/frame.png"
      differing="$(differing_pixels "$scratch/frame.png" "$expected")"
      if [ "$differing" = "0" ]; then seen=yes; break; fi
    else
      differing="the window is ${width}x${height}"
    fi
    sleep 0.2
  done
  if [ -z "$seen" ]; then
    kill "$game" 2>/dev/null || true
    fail "the window never showed the start screen ($differing pixels differ); see $scratch"
  fi
  echo "the window ($width x $height, scale $scale) shows the start screen pixel for pixel"
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  for _ in $(seq 50); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$game" 2>/dev/null; then
    kill "$game"
    fail "Esc in the settings menu did not end the game"
  fi
  code=0
  wait "$game" || code=$?
  [ "$code" -eq 0 ] || fail "the game ended with exit code $code after Esc"
  echo "Esc ended the game with exit code 0"
  # The game makes its data folder and the default table in it when it starts, and nothing else.
  table=home/.local/share/vordelimus/toplist.dat
  left="$(cd "$scratch" && find folder home -mindepth 1 | sort | tr '\n' ' ')"
  [ "$left" = "home/.local home/.local/share home/.local/share/vordelimus $table " ] ||
    fail "the game left other files than its data folder's table: $left"
  cmp -s "$scratch/$table" <(printf '50\r\n1500\r\n3000\r\nBajnok\r\nM\242ricka\r\nT\224rpicur\r\n') ||
    fail "the data folder's table is not the default one"
  echo "the game made its data folder's default table, and no other file"
  exit 0
fi

[ $# -eq 0 ] || { echo "usage: scripts/check-install.sh" >&2; exit 2; }
if [ "$(id -u)" -eq 0 ]; then as_root=(env); else as_root=(sudo env); fi
scratch="$(mktemp -d)"
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vordelimus >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
step() { echo "== $*"; }

scripts/install-deps.sh
cmake --preset deb >/dev/null
cmake --build --preset deb -j "$(nproc)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

step "cmake --install into an empty prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
expected_files=(games/vordelimus "share/applications/$app.desktop"
                "share/metainfo/$app.metainfo.xml" "share/icons/hicolor/scalable/apps/$app.svg"
                share/man/man6/vordelimus.6.gz share/doc/vordelimus/copyright
                share/doc/vordelimus/changelog.gz share/doc/vordelimus/start-screen.png)
for size in "${sizes[@]}"; do
  expected_files+=("share/icons/hicolor/${size}x${size}/apps/$app.png")
done
if ! diff <(printf '%s\n' "${expected_files[@]}" | sort) \
          <(cd "$prefix" && find . -type f -printf '%P\n' | sort) >"$scratch/diff"; then
  fail "the installed files differ (< expected, > installed): $(cat "$scratch/diff")"
fi
file -b "$prefix/games/vordelimus" | grep -q "ELF.*executable" || fail "games/vordelimus is no program"
[ -x "$prefix/games/vordelimus" ] || fail "games/vordelimus is not executable"
echo "$(find "$prefix" -type f | wc -l) files, as expected"

step "desktop-file-validate"
desktop="$prefix/share/applications/$app.desktop"
if ! out="$(desktop-file-validate "$desktop" 2>&1)" || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
grep -qx "Exec=vordelimus" "$desktop" || fail "the desktop entry does not run vordelimus"
grep -qx "Icon=$app" "$desktop" || fail "the desktop entry's icon is not $app"
echo "clean"

step "appstreamcli validate --no-net"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
for check in "validate --no-net $metainfo" "validate-tree --no-net $prefix"; do
  # shellcheck disable=SC2086
  if ! out="$(appstreamcli $check 2>&1)" || grep -q '^[EW]:' <<< "$out"; then
    fail "appstreamcli $check: $out"
  fi
  echo "appstreamcli ${check%% *}: $(tail -n 1 <<< "$out")"
done
# With a web address for the screenshot the metainfo names it, and stays valid.
shot_url=https://example.org/vordelimus/start-screen.png
cmake -S . -B "$scratch/with-url" -DVORDELIMUS_TESTS=OFF -DVORDELIMUS_BENCH=OFF \
  -DVORDELIMUS_SCREENSHOT_URL="$shot_url" >/dev/null
with_url="$scratch/with-url/data/$app.metainfo.xml"
grep -qF ">$shot_url</image>" "$with_url" || fail "the screenshot's address is not in the metainfo"
if ! out="$(appstreamcli validate --no-net "$with_url" 2>&1)" || grep -q '^[EW]:' <<< "$out"; then
  fail "appstreamcli validate with a screenshot: $out"
fi

step "man -l"
page="$prefix/share/man/man6/vordelimus.6.gz"
MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
  fail "man -l failed: $(cat "$scratch/man.err")"
[ ! -s "$scratch/man.err" ] || fail "man --warnings: $(cat "$scratch/man.err")"
# As lintian reads it: groff's own warnings in UTF-8 output.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
  >/dev/null 2>"$scratch/man.err" || fail "man -Tutf8 -Z failed: $(cat "$scratch/man.err")"
[ ! -s "$scratch/man.err" ] || fail "groff warns: $(cat "$scratch/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES "EXIT STATUS" ENVIRONMENT; do
  grep -qx "$section" "$scratch/man.txt" || fail "the manual page has no $section"
done
widest="$(LC_ALL=C.UTF-8 wc -L < "$scratch/man.txt")"
[ "$widest" -le 80 ] || fail "the manual page has a line of $widest columns"
echo "$(wc -l < "$scratch/man.txt") lines at 80 columns, no warnings"

step "the icons"
icons="$prefix/share/icons/hicolor"
for size in "${sizes[@]}"; do
  png="$icons/${size}x${size}/apps/$app.png"
  [ "$(identify -format '%w %h' "$png")" = "$size $size" ] || fail "the $size px icon's size"
  # A see-through corner and the mine's red body in the middle.
  [ "$(convert "$png" -format '%[fx:int(255*p{0,0}.a)]' info:)" = 0 ] ||
    fail "the $size px icon's corner is not transparent"
  middle=$((size / 2))
  [ "$(convert "$png" -format "%[hex:p{$middle,$middle}]" info:)" = AA0000FF ] ||
    fail "the $size px icon's middle is not the mine's red"
done
svg="$icons/scalable/apps/$app.svg"
[ "$(file -b --mime-type "$svg")" = image/svg+xml ] || fail "the scalable icon is no SVG"
# Drawn at 13 x 13, the SVG is the sprite pixel for pixel: the 16 px icon without its rim.
rsvg-convert -w 13 -h 13 "$svg" -o "$scratch/svg13.png"
convert "$icons/16x16/apps/$app.png" -crop 13x13+1+1 +repage "$scratch/png13.png"
differing="$(differing_pixels "$scratch/svg13.png" "$scratch/png13.png")"
[ "$differing" = 0 ] || fail "the SVG drawn at 13 px differs from the sprite in $differing pixels"
echo "${#sizes[@]} sizes and the SVG show the mine"

step "one version everywhere"
[ "$("$prefix/games/vordelimus" --version)" = "vordelimus $version" ] ||
  fail "the program's version is not $version"
release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)"
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, not $version"
zgrep -q "^\.TH VORDELIMUS 6 .* \"Vordelimus $version\"" "$page" ||
  fail "the manual page is not of version $version"
[ "$(zcat "$prefix/share/doc/vordelimus/changelog.gz" | head -n 1)" = \
  "vordelimus ($version) unstable; urgency=medium" ] ||
  fail "the changelog's newest entry is not of version $version"
echo "$version"

step "the copyright file"
copyright="$prefix/share/doc/vordelimus/copyright"
head -n 1 "$copyright" |
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable format"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)" "$copyright" ||
  fail "the copyright file does not name LICENSE's holders"
# The licence's text, unfolded from its field, is LICENSE's after the copyright line.
diff <(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') \
     <(sed '1,/^Copyright (c) /d' LICENSE | sed '/./,$!d') >"$scratch/diff" ||
  fail "the copyright file's licence differs from LICENSE: $(cat "$scratch/diff")"
echo "machine-readable, the MIT licence of LICENSE as Expat"

step "the Debian package"
rm -f "$build"/vordelimus_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$PWD/$build"/vordelimus_"$version"_*.deb)"
dpkg-deb -I "$deb"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "the package does not depend on SDL2"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb -c "$deb" >"$scratch/contents"
grep -q " \./usr/games/vordelimus$" "$scratch/contents" || fail "the program is not in /usr/games"

step "apt-get install ./$(basename "$deb")"
installed=yes
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
[ "$(dpkg-query -W -f='${Status} ${Version}' vordelimus)" = "install ok installed $version" ] ||
  fail "the package is not installed"
exec_line="$(sed -n 's/^Exec=//p' "/usr/share/applications/$app.desktop")"
echo "installed; the desktop entry runs: $exec_line"

step "the installed game in a real window (Xvfb)"
xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --window "$exec_line" "$scratch/window" ||
  fail "the installed game did not start, show the start screen and end by Esc"

step "apt-get remove vordelimus"
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vordelimus >/dev/null
installed=""
[ ! -e /usr/games/vordelimus ] || fail "/usr/games/vordelimus is still there"
[ ! -e "/usr/share/applications/$app.desktop" ] || fail "the desktop entry is still there"
echo "removed"

if [ "$failures" -gt 0 ]; then
  echo "check-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-install: the installed game is complete, valid and starts from its desktop entry"
