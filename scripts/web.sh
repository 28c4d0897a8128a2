#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, Debian's emscripten) into
# build-web/ and serves it on http://127.0.0.1:8000/. `--build` only builds;
# `--port N` serves on port N instead.
#
# SDL2, zlib and libpng for WebAssembly come from scripts/target-library.sh
# (built once from Debian's source packages into the cache); emscripten's own
# ports would download them from the internet.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
port=8000
usage="usage: bash scripts/web.sh [--build] [--port N]"
while (($#)); do
  case $1 in
    --build) mode=build ;;
    --port)
      if ! [[ ${2:-} =~ ^[0-9]+$ ]] || ((10#$2 < 1 || 10#$2 > 65535)); then
        echo "--port needs a port number from 1 to 65535" >&2
        echo "$usage" >&2
        exit 2
      fi
      port=$((10#$2))
      shift
      ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
bench=${TIVOLUX_WEB_BENCH:-OFF}

bash scripts/install-missing.sh emscripten cmake ninja-build g++ python3
command -v node >/dev/null || bash scripts/install-missing.sh nodejs
libraries=(zlib libpng sdl2)
# The frame benchmark as WebAssembly (TIVOLUX_WEB_BENCH=ON) needs GoogleTest
# (the test support) and Google Benchmark, Debian's too.
[ "$bench" = ON ] && libraries+=(googletest benchmark)
bash scripts/target-library.sh web "${libraries[@]}" >/dev/null

# The build-time tools run on this machine, so they are built natively first.
host=build-web/host
mkdir -p "$host"
build_host_tool() {
  local output=$host/$1
  shift
  if [ ! -x "$output" ] || [ -n "$(find "$@" -newer "$output" 2>/dev/null)" ]; then
    mapfile -t sources < <(printf '%s\n' "$@" | grep '\.cpp$')
    c++ -std=c++20 -O2 -I. "${sources[@]}" -o "$output"
  fi
}
build_host_tool tivolux-embed tools/embed/Embed.cpp
build_host_tool tivolux-scramble tools/scramble/Scramble.cpp text/GreetingsKey.h

bash scripts/build.sh web -DTIVOLUX_BENCH="$bench"

if [ "$mode" = serve ]; then
  echo "Tivolux is served on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/bin
fi
