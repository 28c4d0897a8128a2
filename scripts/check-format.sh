#!/usr/bin/env bash
# Checks that every C++ source and header is laid out as the repository's
# .clang-format says; prints each file that drifts and exits 1 if any does.
#
#   scripts/check-format.sh [--fix] [SOURCE_ROOT]   (default: this repository)
#   --fix   formats the drifting files in place instead
set -euo pipefail
fix=false
if [[ ${1:-} == --fix ]]; then
  fix=true
  shift
fi
root=${1:-"$(dirname "$0")/.."}
cd "$root"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }

files=()
while IFS= read -r -d '' file; do
  files+=("${file#./}")
done < <(find . \( -path './.*' -o -name 'build*' -o -name node_modules \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

# One clang-format for all files; it names each place that would change.
drifting=()
while IFS= read -r file; do
  drifting+=("$file")
done < <(clang-format --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p' | uniq)
if ((${#drifting[@]} == 0)); then
  exit 0
fi
if $fix; then
  clang-format -i "${drifting[@]}"
  printf 'formatted %s\n' "${drifting[@]}"
  exit 0
fi
printf '%s: not formatted (scripts/check-format.sh --fix formats it)\n' "${drifting[@]}"
exit 1
