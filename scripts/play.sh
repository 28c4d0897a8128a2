#!/usr/bin/env bash
# Installs what is missing, builds only the game (with its shipped files), and
# starts it; arguments go to the game (for example --integer-scale).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
TIVOLUX_TARGETS=tivolux bash scripts/build.sh native
exec build/bin/tivolux "$@"
