#!/usr/bin/env bash
# StoredResultsCheck.sh REPOSITORY RUNNER: the menu demo replayed by RUNNER
# matches its stored results, and two altered runners (one more output line,
# a picture not written) fail the check with the file named.
set -euo pipefail
repo=$1 runner=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shipped files the replays are recorded with.
mkdir -p "$work/game"
cp -R "$repo/data/skins" "$work/game/Gfx"
cp "$repo/data/tivolux.ini" "$work/game/"
cp "$(dirname "$runner")/gr.sys" "$work/game/"

# check RUNNER OUTPUT: the stored-results check of the menu demo; its status.
check() {
  bash "$repo/scripts/compare-replays.sh" --folder "$work/game" --out "$work/runs" \
    --replay menu-demo "$1" >"$2" 2>&1
}
fail() {
  echo "FAIL: $1" >&2
  cat "$2" >&2
  exit 1
}

check "$runner" "$work/same.txt" || fail "the built runner differs from the stored results" "$work/same.txt"
grep -q '^as stored menu-demo' "$work/same.txt" || fail "no result for menu-demo" "$work/same.txt"

cat >"$work/extra-line" <<WRAPPER
#!/usr/bin/env bash
"$runner" "\$@"
echo one more line
WRAPPER
cat >"$work/lost-picture" <<WRAPPER
#!/usr/bin/env bash
"$runner" "\$@"
rm -f menu-demo-02.png
WRAPPER
chmod +x "$work/extra-line" "$work/lost-picture"

if check "$work/extra-line" "$work/extra.txt"; then
  fail "a runner with one more output line passed" "$work/extra.txt"
fi
grep -q 'dump.txt differs from the stored result' "$work/extra.txt" ||
  fail "the changed dump is not named" "$work/extra.txt"
if check "$work/lost-picture" "$work/lost.txt"; then
  fail "a runner that lost a picture passed" "$work/lost.txt"
fi
grep -q 'menu-demo-02.png is missing' "$work/lost.txt" ||
  fail "the missing picture is not named" "$work/lost.txt"
echo "the stored results catch a changed dump and a missing picture"
