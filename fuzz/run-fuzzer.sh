#!/usr/bin/env bash
# Runs one fuzzer for a bounded time on a scratch copy of its seed corpus.
# Fails on a crash, a sanitizer report, a leak or a hang (libFuzzer's exit code).
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work/corpus/"; fi
cd "$work"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" corpus || status=$?
if [ "$status" -ne 0 ]; then
  for input in "$work"/artifacts/*; do
    [ -f "$input" ] || continue
    echo "failing input $(basename "$input") (base64):"
    base64 "$input"
  done
fi
exit "$status"
