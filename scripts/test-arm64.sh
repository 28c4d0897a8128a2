#!/usr/bin/env bash
# Cross-builds the game's libraries, the unit tests and the headless runner for
# 64-bit ARM Linux (aarch64) with Debian's cross toolchain, runs the unit tests
# under qemu-user, and compares the long replays of the native runner with the
# aarch64 one, byte for byte. The tests that need a window, an X server or a
# long soak run only natively.
#
# SDL2, zlib, libpng and GoogleTest for aarch64 come from
# scripts/target-library.sh (built once into the cache). Expects the native
# build in build/ (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIVOLUX_JOBS:-$(nproc)}
sysroot=/usr/aarch64-linux-gnu

bash scripts/install-missing.sh g++-aarch64-linux-gnu qemu-user
bash scripts/target-library.sh aarch64 zlib libpng sdl2 googletest >/dev/null

echo "== aarch64: build"
bash scripts/build.sh arm64
readelf -h build-arm64/bin/tivolux-headless | grep -q 'Machine: *AArch64' ||
  { echo "build-arm64/bin/tivolux-headless is not an aarch64 program" >&2; exit 1; }

echo "== aarch64: unit tests under qemu-user"
# Not here: the window and end-to-end tests (a real display), the soak, and
# the tests that start the runner or the skin checker as a child process
# (qemu-user cannot start another emulated program; the replay comparison
# below runs the runner).
ctest --preset arm64 -j "$jobs"

echo "== aarch64: the replays give the same dumps and pictures as on this machine"
bash scripts/compare-replays.sh --out build-arm64/replays \
  build/bin/tivolux-headless "qemu-aarch64 -L $sysroot build-arm64/bin/tivolux-headless"

echo "== aarch64: an online match between the native runner and the aarch64 one"
bash scripts/online-pair.sh --folder build/bin --port 27981 build-arm64/online \
  build/bin/tivolux-headless "qemu-aarch64 -L $sysroot build-arm64/bin/tivolux-headless"
