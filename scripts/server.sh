#!/usr/bin/env bash
# server.sh [OPTIONS]: installs what the room server needs (Debian's nodejs and
# npm, then the ws package as server/package-lock.json pins it) and starts it,
# on 127.0.0.1:8080 (WebSocket on TCP, desktop games on UDP) unless --bind and
# --port say otherwise. Every option goes to the server: see --help.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  bash scripts/install-missing.sh nodejs npm
fi
cd server
# Installed again only when the lock file changes; the packages for testing
# (the fuzzer) are left out.
if ! cmp -s package-lock.json node_modules/.tivolux-installed-lock; then
  npm ci --omit=dev --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tivolux-installed-lock
fi
exec node src/main.js "$@"
