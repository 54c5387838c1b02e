#!/usr/bin/env bash
# Builds the browser page and serves it on a loopback port for local play; open the address it
# prints. The page is static files in build/web/site, which any web server can serve; this one
# (scripts/lib/site_server.mjs, under the node that the build needs anyway) sends the .br and .gz
# files the build wrote beside them to a browser that takes them.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2; }
port=8611
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || usage; port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) usage ;;
  esac
done

scripts/install-deps.sh --web
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
[ "$serve" -eq 1 ] || exit 0
echo "Vordelimus in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec node scripts/lib/site_server.mjs build/web/site "$port"
