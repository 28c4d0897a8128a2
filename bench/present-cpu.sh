#!/usr/bin/env bash
# CPU share of the game idle in its menu under Xvfb, for each present path in
# one run: the renderer's (GPU; llvmpipe under Xvfb) and our software path,
# each filling the screen and with --integer-scale.
# Reads utime + stime from /proc/<pid>/stat over a window of seconds, then
# counts the paced frames' sleeps for two seconds with strace (when present).
# Usage: bench/present-cpu.sh [BUILD_DIR] [WIDTHxHEIGHT] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
screen=${2:-1920x1080}
seconds=${3:-10}
[ -x "$build/bin/tivolux" ] || { echo "build the game first: scripts/build.sh $build" >&2; exit 1; }

folder=$(mktemp -d)
display=""
server=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
cp -r "$build/bin/tivolux" "$build/bin/gr.sys" "$build/bin/tivolux.ini" "$build/bin/Gfx" "$folder/"

for number in $(seq 150 199); do
  [ -e /tmp/.X11-unix/X$number ] || [ -e /tmp/.X$number-lock ] && continue
  Xvfb :$number -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$number ] && break; sleep 0.1; done
  [ -e /tmp/.X11-unix/X$number ] && display=:$number && break
  kill "$server" 2>/dev/null || true
  server=""
done
[ -n "$display" ] || { echo "no X server could be started" >&2; exit 1; }

ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

echo "idle menu at $screen under Xvfb, $seconds s per path"
for run in "gpu" "software" "gpu --integer-scale" "software --integer-scale"; do
  path=${run%% *}
  options=${run#"$path"}
  # shellcheck disable=SC2086 # the options are words
  (cd "$folder" && DISPLAY=$display TIVOLUX_PRESENT=$path exec ./tivolux $options) &
  game=$!
  sleep 3  # start-up and the first frames
  DISPLAY=$display xdotool mousemove 0 0 || true  # away from every button
  sleep 1
  before=$(ticks "$game")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks "$game")
  end=$(date +%s.%N)
  share=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }')
  rate="?"
  if command -v strace >/dev/null; then
    # One sleep per paced frame (frames slower than the refresh do not sleep).
    sleeps=$(timeout -s INT 2 strace -f -qq -c -e trace=clock_nanosleep,nanosleep -p "$game" 2>&1 |
      awk '/nanosleep/ { print $4 }' | head -n 1 || true)
    rate=$(awk -v n="${sleeps:-0}" 'BEGIN { printf "%.0f", n / 2 }')
  fi
  printf "%-26s CPU %5s %% of one core, about %s paced frames/s\n" "$run" "$share" "$rate"
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
done
