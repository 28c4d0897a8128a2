#!/usr/bin/env bash
# Installs what building, playing and testing need on Debian 12 (as root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libpixman-1-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format shellcheck
  xvfb xdotool x11-apps imagemagick
  locales
)

bash "$(dirname "$0")/install-missing.sh" "${packages[@]}"

# A locale with a decimal comma, so the test that numbers are written the same
# whatever the locale runs instead of skipping.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\{0,1\}8'; then
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
  else
    echo "No German locale: the locale test will skip (as root: localedef -i de_DE -f UTF-8 de_DE.UTF-8)" >&2
  fi
fi
