#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, Debian's emscripten) into
# build-web/ and serves it on http://127.0.0.1:8000/. `--build` only builds;
# `--port N` serves on port N instead.
#
# SDL2, zlib and libpng for WebAssembly are built once from Debian's source
# packages into the cache outside the repository; emscripten's own ports would
# download them from the internet.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
port=8000
usage="usage: bash scripts/web.sh [--build] [--port N]"
while (($#)); do
  case $1 in
    --build) mode=build ;;
    --port)
      [[ ${2:-} =~ ^[0-9]+$ ]] && ((10#$2 >= 1 && 10#$2 <= 65535)) ||
        { echo "--port needs a port number from 1 to 65535" >&2; echo "$usage" >&2; exit 2; }
      port=$((10#$2))
      shift
      ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
prefix=$cache/web-prefix

install_missing() {
  bash scripts/install-missing.sh "$@"
}

install_missing emscripten cmake ninja-build g++ python3 dpkg-dev
command -v node >/dev/null || install_missing nodejs
# Debian's emscripten finds its JavaScript modules there; another Node on the
# PATH does not look in that folder by itself.
[ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Unpacks a Debian source package into the cache once; prints its folder.
debian_source() {
  local package=$1 root=$cache/source-$1
  if ! ls -d "$root"/*/ >/dev/null 2>&1; then
    bash scripts/sdl2-source.sh >/dev/null # makes sure deb-src entries exist
    rm -rf "$root.partial" && mkdir -p "$root.partial"
    # The newest version whose files the mirror has (a security update's
    # source can be missing from it).
    local version
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V -r); do
      (cd "$root.partial" && apt-get source -qq "$package=$version" >&2 2>/dev/null) && break
      rm -rf "${root:?}.partial"/*
    done
    ls -d "$root.partial"/*/ >/dev/null 2>&1 || { echo "cannot fetch the source of $package" >&2; exit 1; }
    rm -rf "$root" && mv "$root.partial" "$root"
  fi
  ls -d "$root"/*/ | head -n 1 | sed 's#/$##'
}

# Builds and installs one CMake project for WebAssembly into the prefix once.
build_for_web() {
  local name=$1 source=$2
  shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  echo "Building $name for WebAssembly (once, into $prefix)"
  local build=$cache/web-build-$name
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" >/dev/null
  cmake --install "$build" >/dev/null
  rm -rf "$build"
  touch "$prefix/.built-$name"
}

mkdir -p "$prefix"
source=$(bash scripts/sdl2-source.sh)
build_for_web sdl2 "$source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
# zlib and libpng for the headless runner's pictures: Debian's, as on the
# host, so that the runner writes the same PNG bytes on both targets.
source=$(debian_source zlib)
if [ ! -f "$prefix/.built-zlib" ]; then
  # Its CMake project wants files the Debian source leaves out (win32/); the
  # library is its C files and two headers.
  echo "Building zlib for WebAssembly (once, into $prefix)"
  zbuild=$cache/web-build-zlib
  rm -rf "$zbuild" && mkdir -p "$zbuild" "$prefix/lib" "$prefix/include"
  cp "$source/zconf.h.in" "$prefix/include/zconf.h"
  cp "$source/zlib.h" "$prefix/include/"
  for file in "$source"/*.c; do
    emcc -O2 -DZ_HAVE_UNISTD_H -DZ_HAVE_STDARG_H -I"$prefix/include" -c "$file" -o "$zbuild/$(basename "$file" .c).o"
  done
  emar rcs "$prefix/lib/libz.a" "$zbuild"/*.o
  rm -rf "$zbuild"
  touch "$prefix/.built-zlib"
fi
source=$(debian_source libpng1.6)
build_for_web libpng "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DZLIB_ROOT="$prefix"

# The frame benchmark as WebAssembly (TIVOLUX_WEB_BENCH=ON) needs GoogleTest
# (the test support) and Google Benchmark, Debian's too.
if [ "${TIVOLUX_WEB_BENCH:-OFF}" = ON ]; then
  source=$(debian_source googletest)
  build_for_web googletest "$source" -Dgtest_disable_pthreads=ON
  source=$(debian_source benchmark)
  # Its feature checks run test programs: under Node, without the flag that
  # emcmake would add and today's Node refuses.
  build_for_web benchmark "$source" -DGIT_VERSION=1.7.1 \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF
fi

# The build-time tools run on this machine, so they are built natively first.
host=build-web/host
mkdir -p "$host"
build_host_tool() {
  local output=$host/$1
  shift
  if [ ! -x "$output" ] || [ -n "$(find "$@" -newer "$output" 2>/dev/null)" ]; then
    c++ -std=c++20 -O2 -I. $(printf '%s\n' "$@" | grep '\.cpp$') -o "$output"
  fi
}
build_host_tool tivolux-embed tools/embed/Embed.cpp
build_host_tool tivolux-scramble tools/scramble/Scramble.cpp text/GreetingsKey.h

emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DTIVOLUX_HOST_TOOLS="$PWD/$host" \
  -DTIVOLUX_BENCH="${TIVOLUX_WEB_BENCH:-OFF}" >/dev/null
cmake --build build-web -j "$jobs"

if [ "$mode" = serve ]; then
  echo "Tivolux is served on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/bin
fi
