#!/usr/bin/env bash
# Builds the game for 64-bit Windows with MinGW-w64 into build-windows/ and
# packs tivolux-windows.zip. SDL2, zlib, libpng and GoogleTest come from
# scripts/target-library.sh (built once into the cache, static libraries), so
# the .exe needs only the system's DLLs. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

packages=(g++-mingw-w64-x86-64-posix wine wine64 cmake ninja-build zip imagemagick)
bash scripts/install-missing.sh "${packages[@]}"
bash scripts/target-library.sh windows zlib libpng sdl2 googletest >/dev/null

# Wine's prefix is made once; its first start takes a while.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "-- creating the Wine prefix $WINEPREFIX (once)"
  wineboot --init >/dev/null 2>&1 || wine wineboot --init >/dev/null 2>&1
  wineserver -w 2>/dev/null || true
fi

echo "-- building into build-windows/"
bash scripts/build.sh windows "$@"

echo "-- packing tivolux-windows.zip"
bin=build-windows/bin
stage=build-windows/zip/tivolux
rm -rf build-windows/zip && mkdir -p "$stage"
cp "$bin/tivolux.exe" "$bin/tivolux-skincheck.exe" "$bin/gr.sys" "$stage/"
cp data/tivolux.ini "$stage/tivolux.ini"
cp -r "$bin/Gfx" "$stage/Gfx"
sed 's/$/\r/' data/windows-readme.txt >"$stage/README.txt"
rm -f tivolux-windows.zip
(cd build-windows/zip && zip -qr -X "$root/tivolux-windows.zip" tivolux)
echo "tivolux-windows.zip: $(stat -c %s tivolux-windows.zip) bytes," \
  "tivolux.exe: $(stat -c %s "$bin/tivolux.exe") bytes"
