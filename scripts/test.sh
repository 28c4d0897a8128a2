#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, soak and
# end-to-end tests; the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer; and each fuzzer for a bounded time (against an
# instrumented SDL2, built once into the cache: about 3 minutes uncached).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${TIVOLUX_JOBS:-$(nproc)}

echo "== build and run the tests"
bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh build-sanitize -DTIVOLUX_SANITIZE=ON -DTIVOLUX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE 'e2e|soak'

echo "== fuzz each reader of outside files"
# SDL2 built with the fuzzing instrumentation (once, cached), so the bitmap
# fuzzer reaches into SDL's decoder.
sdl2_fuzz=$(bash scripts/sdl2-fuzz.sh)
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DTIVOLUX_FUZZ=ON \
  -DSDL2_DIR="$sdl2_fuzz/lib/cmake/SDL2"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

echo "== aarch64: cross build, unit tests under qemu-user, replays compared with this machine"
bash scripts/test-arm64.sh

echo "== the installed game and the Debian package"
bash scripts/test-package.sh

echo "== the Windows build under Wine: unit tests, the real game on Xvfb, the runner's replays"
bash scripts/test-windows.sh

echo "== the browser build: the runner as WebAssembly and the page in Chromium"
bash scripts/test-web.sh

echo "== the room server: its tests against the real process, the fuzzer, a flood on loopback"
bash scripts/test-server.sh
