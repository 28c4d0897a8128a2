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
  bash scripts/build.sh native
else
  cmake --build build -j "$jobs" --target tivolux-tests-e2e tivolux-headless tivolux_data >/dev/null
fi

# Wine's server and its services stay up between the programs (each then
# starts in well under a second) and are ended at the close, in this prefix
# only. They are started apart from the tests, so that no service holds a
# test's output open (ctest would wait for it), and without a display.
end_wine_session() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
headless_wine_session() {
  end_wine_session
  wineserver -p </dev/null >/dev/null 2>&1
  env -u DISPLAY wine cmd /c exit </dev/null >/dev/null 2>&1
}
trap end_wine_session EXIT
headless_wine_session

echo "-- the unit tests under Wine"
# Soak (minutes of play) and POSIX-only tests run in the Linux build.
ctest --preset windows -j "$jobs"

echo "-- tivolux.exe under Wine on Xvfb"
# A new Wine session, so that its desktop opens on the test's X server.
end_wine_session
(cd build/bin &&
  TIVOLUX_E2E_GAME=$PWD/../../build-windows/bin/tivolux.exe TIVOLUX_E2E_LAUNCHER=wine \
    TIVOLUX_E2E_FIRST_MENU_MS=90000 \
    ./tivolux-tests-e2e --gtest_filter='WindowTest.PlayerWorksTheMenuPlaysAndQuitSaves')

echo "-- tivolux.exe idles in its menu without a GPU on far less than the GL path's two or more cores"
end_wine_session
bash scripts/wine-idle.sh --limit 150

echo "-- the runner for Windows gives the same dumps and pictures as the Linux one"
headless_wine_session
bash scripts/compare-replays.sh --out build-windows/replays \
  build/bin/tivolux-headless "wine build-windows/bin/tivolux-headless.exe"
bash scripts/test-windows-files.sh

echo "-- an online match between the Linux runner and the Windows one (and its recording replayed)"
bash scripts/online-pair.sh --folder build/bin --port 27982 build-windows/online \
  build/bin/tivolux-headless "wine build-windows/bin/tivolux-headless.exe" \
  "wine build-windows/bin/tivolux-headless.exe"
