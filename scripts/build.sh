#!/usr/bin/env bash
# build.sh [PRESET [CMAKE_OPTION...]]: configures with a preset of
# CMakePresets.json (native when none is named) and builds it with Ninja:
# everything, or only the targets named in $TIVOLUX_TARGETS. A preset's
# folder names it too (build is native, build-sanitize is sanitize); any other
# folder gets the native preset there.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-native}
shift || true
presets=$(cmake --list-presets 2>/dev/null | sed -n 's/^ *"\([^"]*\)".*/\1/p')
if [ "$name" = build ] || [ "$name" = native ]; then
  preset=native folder=build
elif grep -qx -- "$name" <<<"$presets"; then
  preset=$name folder=build-$name
elif grep -qx -- "${name#build-}" <<<"$presets"; then
  preset=${name#build-} folder=$name
else
  preset=native folder=$name
fi
# A folder configured another way (another preset, or by hand) starts afresh:
# CMake reads a toolchain file only at a folder's first configure.
fresh=()
if [ -f "$folder/CMakeCache.txt" ] && ! grep -qx -- "$preset" "$folder/.tivolux-preset" 2>/dev/null; then
  fresh=(--fresh)
fi
cmake --preset "$preset" -B "$folder" "${fresh[@]}" "$@" >/dev/null
echo "$preset" >"$folder/.tivolux-preset"
targets=()
for target in ${TIVOLUX_TARGETS:-}; do targets+=(--target "$target"); done
# The preset's environment (the browser build's NODE_PATH) holds for the build too.
if [ "$preset" = web ]; then export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}; fi
cmake --build "$folder" -j "${TIVOLUX_JOBS:-$(nproc)}" "${targets[@]}"
