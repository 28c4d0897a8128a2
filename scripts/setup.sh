#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12 (as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libpixman-1-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xdotool x11-apps imagemagick
)

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"
