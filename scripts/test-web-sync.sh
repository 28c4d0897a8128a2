#!/usr/bin/env bash
# The online match's sync and session tests compiled to WebAssembly and run by
# Node: saving, restoring and running frames again gives the same state there
# as on every other target, and two sessions over a lossy simulated network
# confirm the same frames. (The build also makes the benchmarks as Node
# programs: node build-web/bin/tivolux-bench-OnlineBench.js.)
set -euo pipefail
cd "$(dirname "$0")/.."
TIVOLUX_WEB_BENCH=ON bash scripts/web.sh --build >/dev/null
node build-web/bin/tivolux-tests-online.js
