#!/usr/bin/env bash
# CPU share of the game idle in its menu under Xvfb, for each present path in
# one run: the renderer's (GPU; llvmpipe under Xvfb) and our software path,
# each filling the screen and with --integer-scale.
# Reads utime + stime from /proc/<pid>/stat over a window of seconds. Frames
# per second: as root with perf, uprobes count SDL's present calls over the
# same window (removed again at the end); otherwise strace counts the paced
# frames' sleeps for two seconds (a frame slower than a refresh does not sleep).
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
probes=()
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  for probe in "${probes[@]}"; do perf probe -q -d "$probe" 2>/dev/null || true; done
  rm -rf "$folder"
}
trap cleanup EXIT
cp -r "$build/bin/tivolux" "$build/bin/gr.sys" "$build/bin/tivolux.ini" "$build/bin/Gfx" "$folder/"

for number in $(seq 150 249); do
  lock=/tmp/.X$number-lock
  if [ -e "$lock" ]; then
    # A killed server leaves its lock and socket behind: stale when its process is gone.
    owner=$(tr -d ' \n' <"$lock" 2>/dev/null || true)
    [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null && continue
    rm -f "$lock" "/tmp/.X11-unix/X$number"
  fi
  [ -e "/tmp/.X11-unix/X$number" ] && continue
  Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X$number" ] && display=:$number && break
  kill "$server" 2>/dev/null || true
  server=""
done
[ -n "$display" ] || { echo "no X server could be started" >&2; exit 1; }

sdl=$(ldd "$build/bin/tivolux" | awk '/libSDL2/ { print $3 }')
if [ "$(id -u)" -eq 0 ] && command -v perf >/dev/null && [ -n "$sdl" ]; then
  for function in SDL_RenderPresent SDL_UpdateWindowSurface SDL_UpdateWindowSurfaceRects; do
    perf probe -q -x "$sdl" "$function" 2>/dev/null && probes+=("probe_libSDL2:$function")
  done
fi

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
  counts=$folder/counts
  rm -f "$counts"
  before=$(ticks "$game")
  start=$(date +%s.%N)
  if ((${#probes[@]})); then
    events=()
    for probe in "${probes[@]}"; do events+=(-e "$probe"); done
    perf stat -x, "${events[@]}" -p "$game" -o "$counts" -- sleep "$seconds" >/dev/null 2>&1 || true
  else
    sleep "$seconds"
  fi
  after=$(ticks "$game")
  end=$(date +%s.%N)
  share=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "%.1f", 100 * t / hz / (e - s) }')
  rate="?"
  kind="paced"
  if [ -s "$counts" ]; then
    kind="presented"
    rate=$(awk -F, -v s="$start" -v e="$end" '/probe_libSDL2/ { n += $1 } END { printf "%.0f", n / (e - s) }' "$counts")
  elif command -v strace >/dev/null; then
    # One sleep per paced frame (frames slower than the refresh do not sleep).
    sleeps=$(timeout -s INT 2 strace -f -qq -c -e trace=clock_nanosleep,nanosleep -p "$game" 2>&1 |
      awk '/nanosleep/ { print $4 }' | head -n 1 || true)
    rate=$(awk -v n="${sleeps:-0}" 'BEGIN { printf "%.0f", n / 2 }')
  fi
  printf "%-26s CPU %5s %% of one core, %s %s frames/s\n" "$run" "$share" "$rate" "$kind"
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=""
done
