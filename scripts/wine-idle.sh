#!/usr/bin/env bash
# wine-idle.sh [--limit PERCENT] [GAME_OPTION...]: how much CPU the Windows
# game takes idling in its menu without a GPU. Starts build-windows/bin/
# tivolux.exe under Wine (in $WINEPREFIX) on a private 1920 x 1080 Xvfb, where
# Wine's Direct3D runs on Mesa's llvmpipe, waits for its window and for the
# first frames' present choice, then prints the game process's CPU time over
# 10 s as a share of one core. With --limit, fails above PERCENT.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=
if [ "${1:-}" == "--limit" ]; then
  limit=$2
  shift 2
fi
game=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$game"
}
trap cleanup EXIT
cp build-windows/bin/tivolux.exe "$game/"
cp -R data/skins "$game/Gfx"
cp data/tivolux.ini build/bin/gr.sys "$game/"

Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp >"$game/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$game/display" ] && break; sleep 0.1; done
display=:$(head -1 "$game/display")
(cd "$game" && DISPLAY=$display exec wine "$game/tivolux.exe" "$@" >/dev/null 2>&1) &
DISPLAY=$display timeout 120 xdotool search --sync --name '^Tivolux$' >/dev/null ||
  { echo "wine-idle: the game's window never appeared" >&2; exit 1; }
pid=$(pgrep -f "$game/tivolux.exe" | head -1)
[ -n "$pid" ] || { echo "wine-idle: no game process" >&2; exit 1; }
sleep 10 # start-up and the first frames, which decide how frames are presented (slow on a busy machine)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu_ticks)
sleep 10
after=$(cpu_ticks)
share=$(((after - before) * 100 / $(getconf CLK_TCK) / 10))
echo "tivolux.exe ${*:-(default)} idle in the menu at 1920 x 1080 under Wine: $share % of a core"
if [ -n "$limit" ] && ((share > limit)); then
  echo "wine-idle: more than $limit % of a core" >&2
  exit 1
fi
