#!/usr/bin/env bash
# Tests the browser build: builds it (scripts/web.sh --build), replays long
# scripts with the runner compiled to WebAssembly under Node against the
# native runner byte for byte, then plays the page in Debian's Chromium
# (headless, driven by puppeteer-core from tests/web/package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}

bash scripts/web.sh --build
[ -x build/bin/tivolux-headless ] || bash scripts/build.sh native
cmake --build build -j "$jobs" --target tivolux-headless >/dev/null

echo "-- the runner as WebAssembly against the native one"
bash scripts/compare-replays.sh build/bin/tivolux-headless "node build-web/bin/tivolux-headless.js"

echo "-- the page in Chromium"
bash scripts/install-missing.sh chromium
command -v npm >/dev/null || bash scripts/install-missing.sh npm

# puppeteer-core as the lock file pins it, installed once per lock file into
# the cache (it downloads no browser).
modules=$cache/web-test
if ! cmp -s tests/web/package-lock.json "$modules/package-lock.json"; then
  rm -rf "$modules" && mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web/bin >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's#.*http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the page server did not start" >&2; exit 1; }
NODE_PATH=$modules/node_modules node tests/web/BrowserTest.cjs "http://127.0.0.1:$port/" \
  assets "$work"
