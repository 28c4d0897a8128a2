#!/usr/bin/env bash
# target-library.sh TARGET LIBRARY...: builds each library for TARGET from
# Debian's source package, once, into the build cache, and prints the
# target's prefix (the folder its toolchain file finds the libraries in).
#
#   TARGET   aarch64 (cmake/aarch64-linux-gnu.cmake), windows
#            (cmake/mingw-w64-x86_64.cmake), web (cmake/emscripten.cmake), or
#            fuzz (cmake/clang-fuzz.cmake: this machine, clang, the fuzzing
#            instrumentation and the sanitizers)
#   LIBRARY  sdl2, zlib, libpng (after zlib), googletest, benchmark
#
# The version of each source package: the one of the library installed on
# this machine, so that a target runs the same code as the native programs
# (and writes the same picture bytes); when the archive no longer has that
# version's files (a security update replaced it), the newest it has.
#
# The cache, ${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}:
#   apt/                       a private apt configuration: the source entries
#                              of this machine's Debian archive and their
#                              lists (nothing under /etc/apt is changed)
#   sources/PACKAGE_VERSION/   each source package unpacked once, shared by
#                              every target (builds happen outside it)
#   TARGET/                    the target's prefix: include/, lib/ and
#                              .built/LIBRARY (the package and version built)
#   build/TARGET-LIBRARY/      a build under way; with TARGET-LIBRARY.log
#                              kept when it fails
#   .lock-TARGET, sources/.lock   held while a run builds or fetches
# Removing TARGET/ rebuilds that target's libraries at the next run.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TIVOLUX_JOBS:-$(nproc)}
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}

if (($# < 2)); then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
target=$1
shift
prefix=$cache/$target

# What each target builds with.
build_type=Release
c_flags=
target_options=()
case $target in
  aarch64)
    toolchain=aarch64-linux-gnu.cmake
    tools=(g++-aarch64-linux-gnu qemu-user)
    # Static zlib and libpng go into position-independent executables.
    target_options=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON)
    ;;
  windows)
    toolchain=mingw-w64-x86_64.cmake
    tools=(g++-mingw-w64-x86-64-posix)
    # The libraries' configure checks need no Wine.
    target_options=(-DCMAKE_CROSSCOMPILING_EMULATOR=)
    ;;
  web)
    toolchain=emscripten.cmake
    tools=(emscripten)
    # Debian's emscripten finds its JavaScript modules there.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    ;;
  fuzz)
    toolchain=clang-fuzz.cmake
    tools=(clang libclang-rt-14-dev)
    build_type=RelWithDebInfo
    c_flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
    ;;
  *)
    echo "target-library: unknown target $target (aarch64, windows, web, fuzz)" >&2
    exit 2
    ;;
esac

# SDL2 without a window system, sound or input devices, for the targets that
# only run headless programs.
sdl2_headless=(-DSDL_AUDIO=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF
  -DSDL_LIBUDEV=OFF -DSDL_HIDAPI=OFF -DSDL_LIBSAMPLERATE=OFF -DSDL_JOYSTICK=OFF
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_PIPEWIRE=OFF
  -DSDL_PULSEAUDIO=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_DIRECTFB=OFF)

# library_settings LIBRARY: the source package, the installed binary package
# whose version it follows, and the CMake options (in `options`).
library_settings() {
  options=()
  case $1 in
    sdl2)
      package=libsdl2 binary=libsdl2-2.0-0
      options=(-DSDL_TEST=OFF)
      case $target in
        aarch64) options+=(-DSDL_SHARED=ON -DSDL_STATIC=OFF "${sdl2_headless[@]}") ;;
        fuzz) options+=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON "${sdl2_headless[@]}") ;;
        windows) options+=(-DSDL_SHARED=OFF -DSDL_STATIC=ON) ;;
        web) options+=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF) ;;
      esac
      ;;
    zlib) package=zlib binary=zlib1g ;;
    libpng)
      package=libpng1.6 binary=libpng16-16
      [ -f "$prefix/.built/zlib" ] || { echo "target-library: build zlib before libpng" >&2; exit 2; }
      options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
        -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DZLIB_ROOT="$prefix")
      ;;
    googletest)
      package=googletest binary=libgtest-dev
      if [ "$target" = web ]; then options=(-Dgtest_disable_pthreads=ON); fi
      ;;
    benchmark)
      package=benchmark binary=libbenchmark-dev
      # Its feature checks run test programs, under the target's emulator.
      options=(-DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
        -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF)
      if [ "$target" = web ]; then
        options+=(-DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)")
      fi
      ;;
    *)
      echo "target-library: unknown library $1 (sdl2, zlib, libpng, googletest, benchmark)" >&2
      exit 2
      ;;
  esac
}

# apt with the private configuration of the cache.
apt_root=$cache/apt
private_apt() { # apt-get|apt-cache ARGUMENTS...
  local tool=$1
  shift
  local settings=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_root/sources.list.d"
    -o "Dir::State::Lists=$apt_root/lists")
  [ "$(id -u)" -eq 0 ] && settings+=(-o APT::Sandbox::User=root)
  "$tool" "${settings[@]}" "$@"
}

# The source entries of this machine's Debian archive (Debian 12's deb822 list,
# or an older sources.list), and their lists, fetched again after an hour.
update_private_lists() {
  local stamp=$apt_root/lists/.updated
  [ -n "$(find "$stamp" -mmin -60 2>/dev/null)" ] && return 0
  mkdir -p "$apt_root/sources.list.d" "$apt_root/lists/partial"
  local entries=$apt_root/sources.list.d/debian.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$entries"
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"${entries%.sources}.list"
  fi
  private_apt apt-get update -qq >&2
  touch "$stamp"
}

# The installed version's source, then the archive's versions, newest first.
installed_version() {
  dpkg-query -W -f='${db:Status-Abbrev} ${source:Version}\n' "$binary" 2>/dev/null |
    sed -n 's/^ii *//p'
}
archive_versions() {
  private_apt apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -rV
}

# The cache folder of one version (without the epoch, as Debian names its files).
version_folder() { echo "$cache/sources/${package}_${1#*:}"; }

# unpack VERSION: fetches and unpacks the source package into the cache.
unpack() {
  local folder
  folder=$(version_folder "$1")
  rm -rf "$folder.partial"
  mkdir -p "$folder.partial"
  if (cd "$folder.partial" && private_apt apt-get source -qq --only-source "$package=$1") >&2 2>/dev/null; then
    find "$folder.partial" -maxdepth 1 -type f -delete
    mv "$folder.partial" "$folder"
  else
    rm -rf "$folder.partial"
    return 1
  fi
}

# The unpacked source folder of `package`; run in a subshell, which holds the
# lock on the sources while it fetches.
source_folder() {
  local installed candidates
  exec 8>"$cache/sources/.lock"
  flock 8
  installed=$(installed_version)
  if [ -z "$installed" ] || [ ! -d "$(version_folder "$installed")" ]; then
    update_private_lists
    candidates=$( (echo "$installed" && archive_versions) | sed '/^$/d')
    for version in $candidates; do
      [ -d "$(version_folder "$version")" ] && break
      unpack "$version" && break
      version=
    done
    [ -n "$version" ] || { echo "target-library: cannot fetch the source of $package" >&2; exit 1; }
  else
    version=$installed
  fi
  find "$(version_folder "$version")" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_library() { # LIBRARY
  local library=$1 source project build log
  [ -f "$prefix/.built/$library" ] && return 0
  library_settings "$library"
  source=$(source_folder)
  version=${source#"$cache/sources/${package}_"}
  version=${version%%/*}
  project=$source
  if [ "$library" = zlib ]; then
    project=$repo/cmake/zlib
    options+=(-DZLIB_SOURCE="$source")
  fi
  if [ "$library" = benchmark ]; then
    local upstream=${version#*:}
    options+=(-DGIT_VERSION="${upstream%%-*}")
  fi
  echo "target-library: building $package $version for $target into $prefix (once)" >&2
  build=$cache/build/$target-$library
  log=$build.log
  rm -rf "$build" "$log"
  mkdir -p "$cache/build" "$prefix/.built"
  if ! {
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake -S "$project" -B "$build" -G Ninja -Wno-dev \
      --toolchain "$repo/cmake/$toolchain" -DTIVOLUX_TARGET_PREFIX="$prefix" \
      -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_C_FLAGS="$c_flags" "${target_options[@]}" "${options[@]}" &&
      cmake --build "$build" -j "$jobs" && cmake --install "$build"
  } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "target-library: building $package for $target failed (log: $log)" >&2
    exit 1
  fi
  rm -rf "$build" "$log"
  echo "$package $version" >"$prefix/.built/$library"
}

mkdir -p "$cache/sources"
# One build at a time per target: two runs never write the same entry.
exec 9>"$cache/.lock-$target"
flock 9
bash "$repo/scripts/install-missing.sh" cmake ninja-build dpkg-dev "${tools[@]}" >&2
for library in "$@"; do build_library "$library"; done
echo "$prefix"
