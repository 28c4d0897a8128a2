#!/usr/bin/env bash
# Measures the room server on loopback: the machine's own floor (a bare UDP
# echo), then rooms at 60 packets a second each way per player in growing
# steps, over WebSocket and over UDP, with the relay's one-way times and the
# server's CPU and memory per room. Bounded; stops by itself. Options go to
# server/load/LoadTest.js (e.g. --steps 100,200 --seconds 5).
set -euo pipefail
cd "$(dirname "$0")/.."
modules=$(bash scripts/server-modules.sh)
export NODE_PATH=$modules
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
node server/load/LoopbackFloor.js
for transport in ws udp; do
  node server/load/LoadTest.js measure --transport "$transport" "$@"
done
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
