#!/usr/bin/env bash
# The test command: installs what is missing, then runs every stage below in
# turn, each one even after an earlier one failed, and ends with a table of
# the stages with their result and seconds. Exits non-zero if any failed.
# A stage is one line: `stage NAME COMMAND`, the command run by bash -c.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
trap 'exit 130' INT TERM
bash scripts/setup.sh || exit 1
export TIVOLUX_JOBS=${TIVOLUX_JOBS:-$(nproc)}

names=() results=() seconds=()
stage() { # NAME COMMAND
  local start=$SECONDS result=passed
  echo "== $1: $2"
  bash -euo pipefail -c "$2" || result=FAILED
  names+=("$1") results+=("$result") seconds+=($((SECONDS - start)))
}

jobs=$TIVOLUX_JOBS
stage native "bash scripts/build.sh native && ctest --preset all -j $jobs"
stage replays "bash scripts/compare-replays.sh build/bin/tivolux-headless"
stage sanitize "bash scripts/build.sh sanitize && ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j $jobs"
stage fuzz "bash scripts/target-library.sh fuzz sdl2 >/dev/null && bash scripts/build.sh fuzz &&
  ctest --preset fuzz -j $jobs"
stage arm64 "bash scripts/test-arm64.sh"
stage package "bash scripts/test-package.sh"
stage windows "bash scripts/test-windows.sh"
stage web "bash scripts/test-web.sh"
stage web-sync "bash scripts/test-web-sync.sh"
stage server "bash scripts/test-server.sh"
stage online "bash scripts/test-online.sh"
stage shellcheck "git ls-files -z -- '*.sh' .ci/run | xargs -0 shellcheck"
stage includes "bash scripts/check-includes.sh"
stage format "bash scripts/check-format.sh"

failed=0
printf '\n%-12s %-7s %7s\n' stage result seconds
for i in "${!names[@]}"; do
  printf '%-12s %-7s %7d\n' "${names[i]}" "${results[i]}" "${seconds[i]}"
  [ "${results[i]}" = passed ] || failed=$((failed + 1))
done
((failed == 0)) || { echo "$failed of ${#names[@]} stages failed" >&2; exit 1; }
echo "all ${#names[@]} stages passed"
