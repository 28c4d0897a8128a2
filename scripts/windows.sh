#!/usr/bin/env bash
# Builds the game for 64-bit Windows with MinGW-w64 into build-windows/ and
# packs tivolux-windows.zip. SDL2, libpng and GoogleTest are built from
# Debian's sources once into the cache (outside the repository), statically,
# so the .exe needs only the system's DLLs. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
prefix=$cache/windows-x86_64
toolchain=$root/cmake/mingw-w64-x86_64.cmake
export TIVOLUX_WINDOWS_PREFIX=$prefix
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 libgtest-dev
  cmake ninja-build dpkg-dev zip imagemagick)
bash scripts/install-missing.sh "${packages[@]}"

# Configures, builds and installs one CMake source tree into the prefix, once.
build_library() {
  local name=$1 source=$2
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  echo "-- building $name for Windows (once, into $prefix)"
  rm -rf "$cache/windows-build/$name"
  cmake -S "$source" -B "$cache/windows-build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= "$@" >/dev/null
  cmake --build "$cache/windows-build/$name" -j "$jobs" >/dev/null
  cmake --install "$cache/windows-build/$name" >/dev/null
  rm -rf "$cache/windows-build/$name"
  touch "$prefix/.built-$name"
}

# Unpacks a Debian source package into the cache once and prints its folder.
debian_source() {
  local package=$1 folder=$cache/windows-source/$1
  if ! ls -d "$folder"/*/ >/dev/null 2>&1; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    # The newest version first; a mirror may lack the newest one's source.
    local version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
      rm -rf "$folder.partial" && mkdir -p "$folder.partial"
      if (cd "$folder.partial" && apt-get source -qq "$package=$version" >&2 2>/dev/null); then
        rm -rf "$folder" && mv "$folder.partial" "$folder"
        break
      fi
    done
    [ -d "$folder" ] || { echo "cannot fetch the source of $package" >&2; return 1; }
  fi
  ls -d "$folder"/*/ | head -n 1 | sed 's#/$##'
}

mkdir -p "$prefix"
sdl2_source=$(bash scripts/sdl2-source.sh)
build_library sdl2 "$sdl2_source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# sdl2-source.sh has enabled Debian's source entries.
libpng_source=$(debian_source libpng1.6)
build_library libpng "$libpng_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
build_library googletest /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=OFF

# Wine's prefix is made once; its first start takes a while.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "-- creating the Wine prefix $WINEPREFIX (once)"
  wineboot --init >/dev/null 2>&1 || wine wineboot --init >/dev/null 2>&1
  wineserver -w 2>/dev/null || true
fi

echo "-- building into build-windows/"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTIVOLUX_WINDOWS_PREFIX="$prefix" \
  -DTIVOLUX_BENCH=OFF "$@" >/dev/null
cmake --build build-windows -j "$jobs"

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
