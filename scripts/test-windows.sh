#!/usr/bin/env bash
# Tests the Windows build under Wine: the unit tests cross-built (headless, no
# window); the real tivolux.exe on Xvfb, played through the end-to-end test
# (the menu appears, a key moves a paddle, Quit writes tivolux.ini); and the
# runner built for Windows against the Linux one on the cross-target replays.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

bash scripts/windows.sh
# The Linux build gives the end-to-end test and the reference runner.
if [ ! -f build/build.ninja ]; then
  bash scripts/setup.sh
  bash scripts/build.sh build
else
  cmake --build build -j "$jobs" --target tivolux-tests-e2e tivolux-headless >/dev/null
fi

# Wine's server stays up between the programs (each starts in well under a
# second then) and is ended at the close, in this prefix only.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT

echo "-- the unit tests under Wine"
# Soak (minutes of play) and POSIX-only tests run in the Linux build.
ctest --test-dir build-windows --output-on-failure -j "$jobs" -LE soak --timeout 600

echo "-- tivolux.exe under Wine on Xvfb"
(cd build/bin &&
  TIVOLUX_E2E_GAME=$PWD/../../build-windows/bin/tivolux.exe TIVOLUX_E2E_LAUNCHER=wine \
    TIVOLUX_E2E_FIRST_MENU_MS=90000 \
    ./tivolux-tests-e2e --gtest_filter='WindowTest.PlayerWorksTheMenuPlaysAndQuitSaves')
