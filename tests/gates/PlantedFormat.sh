#!/usr/bin/env bash
# The format check on a small tree of its own: a formatted file passes, a file
# laid out otherwise is named and fails the check, and --fix formats it.
#   PlantedFormat.sh SOURCE_ROOT
set -euo pipefail
source_root=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/core" "$work/build/core"
cp "$source_root/scripts/check-format.sh" "$work/scripts/"
cp "$source_root/.clang-format" "$work/"
cp "$source_root/core/Form.cpp" "$work/core/Form.cpp"
printf 'int  drifting ( ) {return 1;}\n' >"$work/core/Drifting.cpp"
cp "$work/core/Drifting.cpp" "$work/build/core/Generated.cpp"  # build folders are not checked
check() { bash "$work/scripts/check-format.sh" "$@"; }

status=0
output=$(check "$work") || status=$?
expected='core/Drifting.cpp: not formatted (scripts/check-format.sh --fix formats it)'
if [[ $status -ne 1 || $output != "$expected" ]]; then
  echo "FAIL: expected '$expected' and status 1, got status $status: $output"
  exit 1
fi
check --fix "$work" >/dev/null
if ! output=$(check "$work"); then
  echo "FAIL: still drifting after --fix: $output"
  exit 1
fi
