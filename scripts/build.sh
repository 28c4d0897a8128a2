#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1) with CMake and Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j "${TIVOLUX_JOBS:-$(nproc)}"
