#!/usr/bin/env bash
# Plays one online match between two headless runners and checks that both
# confirmed the same frames with the same checksums, and that the host's
# recording replays to the same last checksum. Each runner is one command
# line, split at blanks, optionally prefixed (for example by
# "ip netns exec NAME"); both are bounded by a timeout and end by themselves.
#
#   bash scripts/online-pair.sh [--folder DIR] [--address HOST] [--frames N] \
#     OUT_DIR HOST_RUNNER GUEST_RUNNER [REPLAY_RUNNER]
#
# --address: where the guest finds the host (default 127.0.0.1);
# --frames: frames each side's script runs (default 1200);
# REPLAY_RUNNER: runs the recording (default HOST_RUNNER).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
folder=$repo/build/bin address=127.0.0.1 frames=1200 port=27961
while (($#)); do
  case $1 in
    --folder) folder=$2; shift 2 ;;
    --address) address=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) break ;;
  esac
done
out=$1 host_runner=$2 guest_runner=$3 replay_runner=${4:-$2}
mkdir -p "$out"
third=$((frames / 3))

# The host climbs and falls and pauses once; the guest wanders.
{
  echo "key 81 down"; echo "frame $third"; echo "key 81 up"; echo "key 65 down"
  echo "frame 100"; echo "key 32 down"; echo "frame 2"; echo "key 32 up"; echo "frame 60"
  echo "key 32 down"; echo "frame"; echo "key 32 up"; echo "key 65 up"
  echo "frame $((frames - third - 163))"; echo "dump"
} >"$out/host.txt"
{
  echo "key 39 down"; echo "frame $((third / 2))"; echo "key 39 up"; echo "key 91 down"
  echo "frame $third"; echo "key 91 up"; echo "frame $((frames - third - third / 2))"; echo "dump"
} >"$out/guest.txt"

# shellcheck disable=SC2086 # each runner is a command line split at blanks
timeout 300 $host_runner --folder "$folder" --seed 2026 --wait 60 --host "$port" \
  --trace "$out/host-trace.txt" --record "$out/match.txt" "$out/host.txt" \
  >"$out/host-out.txt" 2>"$out/host-err.txt" &
host_pid=$!
sleep 0.5
# shellcheck disable=SC2086
timeout 300 $guest_runner --folder "$folder" --join "$address:$port" \
  --trace "$out/guest-trace.txt" "$out/guest.txt" >"$out/guest-out.txt" 2>"$out/guest-err.txt" ||
  { echo "online-pair: the guest failed:" >&2; cat "$out/guest-err.txt" >&2; kill "$host_pid" 2>/dev/null; exit 1; }
wait "$host_pid" || { echo "online-pair: the host failed:" >&2; cat "$out/host-err.txt" >&2; exit 1; }

lines=$(wc -l <"$out/host-trace.txt")
[ "$lines" -eq "$frames" ] ||
  { echo "online-pair: the host confirmed $lines frames, not $frames" >&2; exit 1; }
cmp "$out/host-trace.txt" "$out/guest-trace.txt" ||
  { echo "online-pair: the two sides' checksum traces differ" >&2; exit 1; }
# A Windows runner ends its lines with CR LF.
grep '^checksum' "$out/host-out.txt" | tr -d '\r' >"$out/host-sums.txt"
grep '^checksum' "$out/guest-out.txt" | tr -d '\r' >"$out/guest-sums.txt"
cmp "$out/host-sums.txt" "$out/guest-sums.txt" ||
  { echo "online-pair: the two sides' dumps differ in the match" >&2; exit 1; }

# The recording, replayed without a network, ends in the last confirmed state.
# shellcheck disable=SC2086
$replay_runner --folder "$folder" "$out/match.txt" | grep '^checksum' | tr -d '\r' >"$out/replay-sum.txt"
last=$(tail -1 "$out/host-trace.txt")
[ "$(cat "$out/replay-sum.txt")" = "checksum $frames ${last#* }" ] ||
  { echo "online-pair: the recording does not replay the match" >&2; exit 1; }
echo "online-pair: $frames frames confirmed alike on both sides; $(tail -1 "$out/host-err.txt")"
