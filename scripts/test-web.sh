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
servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_servers EXIT

# Waits (bounded) until a page answers at the address.
wait_for_page() {
  for _ in $(seq 600); do
    python3 -c "import urllib.request, sys; urllib.request.urlopen(sys.argv[1], timeout=2)" "$1" 2>/dev/null &&
      return 0
    sleep 0.2
  done
  echo "no page at $1" >&2
  exit 1
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

if bash scripts/web.sh --port nonsense >/dev/null 2>&1; then
  echo "web.sh accepts a port that is no number" >&2
  exit 1
fi
# The page as a player serves it, on a port of the test's choosing.
port=$(free_port)
bash scripts/web.sh --port "$port" >"$work/server.log" 2>&1 &
servers+=($!)
wait_for_page "http://127.0.0.1:$port/"

# A copy of the page that the test changes to play a new build.
cp -r build-web/bin "$work/site"
site_port=$(free_port)
python3 -m http.server "$site_port" --bind 127.0.0.1 --directory "$work/site" >"$work/site.log" 2>&1 &
servers+=($!)
wait_for_page "http://127.0.0.1:$site_port/"

NODE_PATH=$modules/node_modules node tests/web/BrowserTest.cjs "http://127.0.0.1:$port/" \
  assets "$work" "http://127.0.0.1:$site_port/" "$work/site"
