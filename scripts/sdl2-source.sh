#!/usr/bin/env bash
# Unpacks Debian's libsdl2 source package into the build cache (outside the
# repository) once, and prints the folder. Used by the cross builds (browser,
# Windows, arm64) that need SDL2 built for another target.
set -euo pipefail
cache=${TIVOLUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tivolux}
source_root=$cache/sdl2-source
if ! ls -d "$source_root"/libsdl2-*/ >/dev/null 2>&1; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
    ! grep -qs '^deb-src' /etc/apt/sources.list; then
    # Debian 12 lists its archive in deb822 form; add the matching source entries.
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/tivolux-deb-src.sources
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  command -v dpkg-source >/dev/null || apt-get -o DPkg::Lock::Timeout=600 install -y -qq dpkg-dev >/dev/null
  rm -rf "$source_root.partial"
  mkdir -p "$source_root.partial"
  (cd "$source_root.partial" && apt-get source -qq libsdl2 >&2)
  rm -rf "$source_root"
  mv "$source_root.partial" "$source_root"
fi
ls -d "$source_root"/libsdl2-*/ | head -n 1 | sed 's#/$##'
