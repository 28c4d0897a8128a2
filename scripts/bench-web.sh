#!/usr/bin/env bash
# The worst-case frame benchmark compiled to WebAssembly (with SIMD, run by
# Node) against the native one on its best drawing path and on SSE2, one
# after the other in the same run, and the page's download size. Not part of
# the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
TIVOLUX_WEB_BENCH=ON bash scripts/web.sh --build >/dev/null
TIVOLUX_TARGETS=tivolux-bench-FrameBench bash scripts/build.sh native >/dev/null

native=$(build/bin/tivolux-bench-FrameBench --benchmark_filter=WorstCase \
  --benchmark_min_time="${TIVOLUX_BENCH_TIME:-3}" 2>/dev/null | grep '^BM_FrameWorstCase')
sse2=$(build/bin/tivolux-bench-FrameBench --drawing-path=Sse2 --benchmark_filter=WorstCase \
  --benchmark_min_time="${TIVOLUX_BENCH_TIME:-3}" 2>/dev/null | grep '^BM_FrameWorstCase')
web=$(node build-web/bin/tivolux-bench-FrameBench.js --benchmark_filter=WorstCase \
  --benchmark_min_time="${TIVOLUX_BENCH_TIME:-3}" 2>/dev/null | grep '^BM_FrameWorstCase')
echo "native:      $native"
echo "native SSE2: $sse2"
echo "WebAssembly: $web"
mean() { sed -n 's/.*ns_per_frame=\([0-9.]*\)\([kM]\{0,1\}\).*/\1 \2/p' <<<"$1" |
  awk '{ print $1 * ($2 == "M" ? 1e6 : $2 == "k" ? 1e3 : 1) }'; }
awk -v n="$(mean "$native")" -v s="$(mean "$sse2")" -v w="$(mean "$web")" \
  'BEGIN { printf "worst-case frame: native %.2f ms, native SSE2 %.2f ms, WebAssembly %.2f ms (%.2f times native, %.2f times SSE2)\n", n / 1e6, s / 1e6, w / 1e6, w / n, w / s }'

total=0
for file in index.wasm index.js index.data index.html; do
  size=$(gzip -9 -c "build-web/bin/$file" | wc -c)
  total=$((total + size))
  printf 'download %-11s %8d bytes, %7d gzipped\n' "$file" "$(wc -c <"build-web/bin/$file")" "$size"
done
echo "download in all: $total bytes gzipped"
