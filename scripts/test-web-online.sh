#!/usr/bin/env bash
# Online play in the page: builds the browser build and the native runner,
# then tests/web/OnlineTest.cjs drives Debian's Chromium (puppeteer-core, as
# tests/web/package-lock.json pins it) against a room server it starts on
# 127.0.0.1 — two pages in a room, a page against the runner, the server
# killed mid-match. Every wait is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}

bash scripts/web.sh --build
[ -x build/bin/tivolux-headless ] || bash scripts/build.sh native
cmake --build build -j "$jobs" --target tivolux-headless >/dev/null

bash scripts/install-missing.sh chromium
command -v npm >/dev/null || bash scripts/install-missing.sh npm
modules=$cache/web-test
if ! cmp -s tests/web/package-lock.json "$modules/package-lock.json"; then
  rm -rf "$modules" && mkdir -p "$modules"
  cp tests/web/package.json tests/web/package-lock.json "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
fi
server_modules=$(bash scripts/server-modules.sh)

work=$(mktemp -d)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build-web/bin >"$work/pages.log" 2>&1 &
pages=$!
trap 'kill "$pages" 2>/dev/null; rm -rf "$work"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's#.*http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$work/pages.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the page server did not start" >&2; exit 1; }
NODE_PATH=$modules/node_modules:$server_modules timeout 600 node tests/web/OnlineTest.cjs \
  "http://127.0.0.1:$port/" "$PWD/build/bin/tivolux-headless" "$work"
