#!/usr/bin/env bash
# The Windows runner under Wine on the settings file's hard cases: Quit writes
# through a tivolux.ini that is a (POSIX) symbolic link and keeps the link,
# and a read-only tivolux.ini is reported by name and left as it was. Run by
# scripts/test-windows.sh after build-windows/ is built, in its Wine session.
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build-windows/bin/tivolux-headless.exe
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "test-windows-files: $*" >&2
  exit 1
}
# German -> English, then Quit.
quit=$'frame 3\nmouse 320 370\nbutton down\nframe\nbutton up\nframe 20\nmouse 320 445\nbutton down\nframe\n'
written=$'0\r\n 8.00000000000000E-0001\r\n0\r\n'

mkdir "$scratch/game" "$scratch/shared"
: >"$scratch/game/gr.sys"
printf '1\r\n0.8\r\n0\r\n' >"$scratch/shared/settings.ini"
ln -s ../shared/settings.ini "$scratch/game/tivolux.ini"
out=$(wine "$runner" --folder "$scratch/game" - <<<"$quit")
grep -q '^closed' <<<"$out" || fail "Quit did not close the game: $out"
[ -L "$scratch/game/tivolux.ini" ] || fail "the tivolux.ini link was replaced by a file"
[ "$(cat "$scratch/shared/settings.ini"; echo .)" = "$written." ] ||
  fail "the link's target did not get the settings: $(od -c "$scratch/shared/settings.ini")"
echo "the settings link is followed and kept"

mkdir "$scratch/readonly"
: >"$scratch/readonly/gr.sys"
printf '1\r\n0.8\r\n0\r\n' >"$scratch/readonly/tivolux.ini"
chmod 0444 "$scratch/readonly/tivolux.ini"
out=$(wine "$runner" --folder "$scratch/readonly" - <<<"$quit" | tr -d '\r')
grep -q '^message: .*readonly\\tivolux\.ini: File access denied\.$' <<<"$out" ||
  fail "a read-only tivolux.ini is not reported by name: $out"
[ "$(cat "$scratch/readonly/tivolux.ini"; echo .)" = $'1\r\n0.8\r\n0\r\n.' ] ||
  fail "the read-only tivolux.ini was changed"
echo "a read-only settings file is reported by its name"
