#!/usr/bin/env bash
# Builds SDL2 from Debian's source once, with clang's fuzzing instrumentation
# and the sanitizers, into the build cache (outside the repository), and
# prints its install prefix. The fuzz build links it, so the fuzzers see the
# bitmap decoder the game runs, not only our checks in front of it. Only what
# the game's code needs is built (video and rendering without a real display).
set -euo pipefail
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
source=$(bash "$(dirname "$0")/sdl2-source.sh")
prefix=$cache/sdl2-fuzz-$(basename "$source")
if [ ! -f "$prefix/.complete" ]; then
  work=$cache/sdl2-fuzz-build
  rm -rf "$work" "$prefix"
  flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
  CC=clang cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_OPENGL=OFF \
    -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF \
    -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF \
    -DSDL_OSS=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_DIRECTFB=OFF >&2
  cmake --build "$work" -j "${TIVOLUX_JOBS:-$(nproc)}" >&2
  cmake --install "$work" >&2
  rm -rf "$work"
  touch "$prefix/.complete"
fi
echo "$prefix"
