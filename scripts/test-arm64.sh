#!/usr/bin/env bash
# Cross-builds the game's libraries, the unit tests and the headless runner for
# 64-bit ARM Linux (aarch64) with Debian's cross toolchain, runs the unit tests
# under qemu-user, and compares the long replays of the native runner with the
# aarch64 one, byte for byte. The tests that need a window, an X server or a
# long soak run only natively.
#
# SDL2, zlib and libpng are built from Debian's source packages, and GoogleTest
# from /usr/src/googletest, once, into the build cache (outside the repository):
# ${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}/aarch64-prefix.
# Expects the native build in build/ (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
prefix=$cache/aarch64-prefix
sources=$cache/aarch64-sources
work=$cache/aarch64-build
sysroot=/usr/aarch64-linux-gnu
emulator=(qemu-aarch64 -L "$sysroot")

packages=(g++-aarch64-linux-gnu qemu-user googletest cmake ninja-build dpkg-dev)
bash scripts/install-missing.sh "${packages[@]}"

# cross_cmake SOURCE BUILD [OPTIONS...]: configure, build and install into the prefix.
# Its output goes to BUILD.log, shown when a step fails.
cross_cmake() {
  local source=$1 build=$2
  shift 2
  mkdir -p "$(dirname "$build")"
  if ! {
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake -S "$source" -B "$build" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/aarch64-linux-gnu.cmake" \
      -DTIVOLUX_AARCH64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" &&
      cmake --build "$build" -j "$jobs" && cmake --install "$build"
  } >"$build.log" 2>&1; then
    tail -n 30 "$build.log" >&2
    echo "building $source for aarch64 failed (log: $build.log)" >&2
    return 1
  fi
}

# The source folder of a Debian source package, unpacked once into the cache
# (scripts/sdl2-source.sh has already added the source entries to apt). The
# version of the installed BINARY package comes first, so the aarch64 library
# is the one the native programs use; any version the archive has will do.
debian_source() {
  local package=$1 binary=$2 version
  if ! ls -d "$sources/$package"/*/ >/dev/null 2>&1; then
    rm -rf "$sources/$package.partial"
    mkdir -p "$sources/$package.partial"
    for version in $(dpkg-query -W -f='${Version}' "$binary" 2>/dev/null) \
      $(apt-cache showsrc "$package" | sed -n 's/^Version: //p'); do
      (cd "$sources/$package.partial" && apt-get source -qq "$package=$version" >&2 2>/dev/null) &&
        break
    done
    ls -d "$sources/$package.partial"/*/ >/dev/null 2>&1 ||
      { echo "cannot fetch the source of $package" >&2; return 1; }
    rm -rf "$sources/$package"
    mv "$sources/$package.partial" "$sources/$package"
  fi
  ls -d "$sources/$package"/*/ | head -n 1 | sed 's#/$##'
}

if [ ! -f "$prefix/.complete" ]; then
  echo "building SDL2, zlib, libpng and GoogleTest for aarch64 into $prefix (once)"
  sdl2=$(bash scripts/sdl2-source.sh)
  rm -rf "$prefix" "$work"
  # Static zlib and libpng: nothing to find at run time besides the C library.
  zlib=$(debian_source zlib zlib1g)
  png=$(debian_source libpng1.6 libpng16-16)
  # zlib's own configure (Debian's source lacks files its CMake list names).
  mkdir -p "$work"
  cp -R "$zlib" "$work/zlib"
  (cd "$work/zlib" && CC=aarch64-linux-gnu-gcc CFLAGS="-O2 -fPIC" ./configure --static \
    --prefix="$prefix" >/dev/null && make -j "$jobs" libz.a >/dev/null && make install >/dev/null)
  cross_cmake "$png" "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
  # SDL2 with only what the headless game and the tests use: no window
  # system, no sound, no input devices.
  cross_cmake "$sdl2" "$work/sdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_OPENGL=OFF \
    -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF \
    -DSDL_HIDAPI=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF
  cross_cmake /usr/src/googletest "$work/googletest"
  touch "$prefix/.complete"
fi

echo "== aarch64: build"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig TIVOLUX_JOBS=$jobs bash scripts/build.sh build-arm64 \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/aarch64-linux-gnu.cmake" -DTIVOLUX_AARCH64_PREFIX="$prefix" \
  -DTIVOLUX_BENCH=OFF
readelf -h build-arm64/bin/tivolux-headless | grep -q 'Machine: *AArch64' ||
  { echo "build-arm64/bin/tivolux-headless is not an aarch64 program" >&2; exit 1; }

echo "== aarch64: unit tests under qemu-user"
# Not here: the window and end-to-end tests (a real display), the soak, and
# the tests that start the runner or the skin checker as a child process
# (qemu-user cannot start another emulated program; the replay comparison
# below runs the runner).
ctest --test-dir build-arm64 --output-on-failure -j "$jobs" -LE 'e2e|soak|window' \
  -E '^(tivolux-tests-runner|tivolux-tests-skincheck)$|^(RunnerBinary|RunnerReplays|FaultScenarios|SkinCheckProgram)\.'

echo "== aarch64: the replays give the same dumps and pictures as on this machine"
bash scripts/compare-replays.sh --out build-arm64/replays \
  build/bin/tivolux-headless "${emulator[*]} build-arm64/bin/tivolux-headless"
