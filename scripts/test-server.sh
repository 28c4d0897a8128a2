#!/usr/bin/env bash
# Tests the room server: installs Node and the locked packages (once per lock
# file, into the cache), runs its tests against the real server process on
# 127.0.0.1 (two headless game runners among them, meeting in a room), fuzzes
# its message reader for a bounded time ($TIVOLUX_FUZZ_SECONDS, 30 by
# default), and floods it on loopback while rooms are in play (bounded; it
# stops by itself).
set -euo pipefail
cd "$(dirname "$0")/.."
modules=$(bash scripts/server-modules.sh)
export NODE_PATH=$modules

# The desktop side's tests play the headless runner through the server.
[ -x build/bin/tivolux-headless ] || bash scripts/build.sh build
cmake --build build -j "${TIVOLUX_JOBS:-$(nproc)}" --target tivolux-headless >/dev/null

echo "-- the room server's tests"
TIVOLUX_HEADLESS=$PWD/build/bin/tivolux-headless node --test server/test/*.test.js

echo "-- fuzz the message reader and the rooms"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node server/fuzz/Seeds.js "$work/corpus"
target=$(realpath --relative-to="$work" server/fuzz/MessageFuzz.js)
# jsfuzz runs until it is interrupted; SIGINT ends it cleanly, a crash exits 1.
(cd "$work" && timeout --preserve-status -s INT -k 20 "${TIVOLUX_FUZZ_SECONDS:-30}" \
  "$modules/.bin/jsfuzz" "$target" corpus --exact-artifact-path="$work/crash" \
  >"$work/fuzz.log" 2>&1) || { tail -n 30 "$work/fuzz.log"; exit 1; }
runs=$(grep -o '^#[0-9]*' "$work/fuzz.log" | tail -n 1 | tr -d '#')
if [ -e "$work/crash" ] || [ "${runs:-0}" -le 1000 ]; then
  tail -n 30 "$work/fuzz.log"
  echo "the fuzzer crashed or hardly ran (${runs:-0} runs)" >&2
  exit 1
fi
echo "$runs runs, no crash"

echo "-- rooms in play under a flood"
node server/load/LoadTest.js flood
