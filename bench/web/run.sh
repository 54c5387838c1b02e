#!/usr/bin/env bash
# The browser page's benchmarks: the first frame after navigation (median of 15 loads) with the
# sizes of the files gzipped, and which storage keeps a best time when the tab closes right after
# the save. Builds the page (scripts/web.sh --build-only) and the storage probe first.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps.sh --web-tests
scripts/web.sh --build-only
probe=build/web/storage-probe
mkdir -p "$probe"
cp bench/web/storage.html "$probe/"
NODE_PATH=/usr/share/nodejs emcc -O2 bench/web/storage_probe.c -lidbfs.js -sFORCE_FILESYSTEM=1 \
  -o "$probe/storage_probe.js"
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node bench/web/first_frame.mjs 15
VORDELIMUS_PROBE_SITE="$probe" node bench/web/storage.mjs 20
