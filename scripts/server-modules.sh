#!/usr/bin/env bash
# Installs Node (Debian's nodejs and npm) when missing and the room server's
# packages with those for testing, as server/package-lock.json pins them, once
# per lock file into the cache; prints the node_modules folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  bash scripts/install-missing.sh nodejs npm >&2
fi
modules=$cache/server-test
if ! cmp -s server/package-lock.json "$modules/package-lock.json"; then
  rm -rf "$modules" && mkdir -p "$modules"
  cp server/package.json server/package-lock.json "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi
echo "$modules/node_modules"
