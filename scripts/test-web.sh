#!/usr/bin/env bash
# Builds the browser page (the web preset) and runs its tests in Debian's headless chromium and
# in Debian's headless firefox-esr, driven by puppeteer-core at the version
# tests/web/package-lock.json pins (over the DevTools protocol and over WebDriver BiDi); nothing
# downloads a browser. VORDELIMUS_BROWSERS="chromium" (or "firefox") runs the tests in one alone.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 0 ] || { echo "usage: scripts/test-web.sh" >&2; exit 2; }

scripts/install-deps.sh --web-tests
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
command -v npm >/dev/null 2>&1 || { echo "test-web: npm is missing (it comes with Node.js)" >&2; exit 1; }
cd tests/web
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
# One file after another, each with its own server and browser, in each engine; each test ends
# itself after three minutes (Debian 12's node 18 has neither --test-concurrency nor
# --test-timeout).
status=0
for browser in ${VORDELIMUS_BROWSERS:-chromium firefox}; do
  case "$browser" in
    chromium | firefox) ;;
    *) echo "test-web: VORDELIMUS_BROWSERS names chromium and firefox, not $browser" >&2; exit 2 ;;
  esac
  for file in *.test.mjs; do
    echo "test-web: $file in $browser"
    VORDELIMUS_BROWSER="$browser" node --test "$file" || status=1
  done
done
exit "$status"
