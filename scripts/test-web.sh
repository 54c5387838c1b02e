#!/usr/bin/env bash
# Builds the browser page (the web preset) and runs its tests in Debian's headless chromium,
# driven by puppeteer-core at the version tests/web/package-lock.json pins; nothing downloads a
# browser.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 0 ] || { echo "usage: scripts/test-web.sh" >&2; exit 2; }

scripts/install-deps.sh --web-tests
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
command -v npm >/dev/null 2>&1 || { echo "test-web: npm is missing (it comes with Node.js)" >&2; exit 1; }
cd tests/web
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
# One file after another, each with its own server and browser; each test ends itself after three
# minutes (Debian 12's node 18 has neither --test-concurrency nor --test-timeout).
status=0
for file in *.test.mjs; do
  node --test "$file" || status=1
done
exit "$status"
