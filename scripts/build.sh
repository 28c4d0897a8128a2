#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1) with CMake and
# Ninja: everything, or only the targets named in $TIVOLUX_TARGETS.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for target in ${TIVOLUX_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "${TIVOLUX_JOBS:-$(nproc)}" "${targets[@]}"
