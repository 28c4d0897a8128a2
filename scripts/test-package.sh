#!/usr/bin/env bash
# The installed game and the Debian package. Installs the build into a staging
# folder (DESTDIR), makes it read-only and runs the installed copy there with
# its home in a temporary folder: a first run without settings, Quit writing
# the player's settings file, a skin of the player's own; checks that the build
# folder (a copy of it) still runs portable; then builds the .deb and checks it with lintian,
# desktop-file-validate and appstreamcli, and unpacks it to check its tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${TIVOLUX_PACKAGE_BUILD:-build}

packages=(lintian desktop-file-utils appstream dpkg-dev file man-db)
bash scripts/install-missing.sh "${packages[@]}"

bash scripts/build.sh "$build"

work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_equal() { # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

# A field of the runner's dump line, e.g. "Language" -> 0.
field() { # dump-line name
  sed -n "s/.*\"$2\":\([^,}]*\).*/\1/p" <<<"$1"
}

default_ini=$'0\r\n 8.00000000000000E-0001\r\n0\r\n'

echo "-- cmake --install into a read-only staging folder"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
# The headless runner stands in for the game beside it: it decides where files
# live from its own folder exactly as the installed game does.
cp "$build/bin/tivolux-headless" "$stage/usr/games/"
chmod -R a-w "$stage"
stage_before=$(cd "$stage" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort)

# The player's home; as root the game runs as nobody, so the read-only stage
# really cannot be written.
home=$work/home
mkdir -p "$home"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
player() { # command...
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" "${as_player[@]}" "$@"
}
installed_runner() { # script
  player "$stage/usr/games/tivolux-headless" --seed 7 - <<<"$1"
}

# The menu's buttons: the skin button steps to the next skin, Quit saves.
click_skin=$'mouse 550 445\nframe 2\nbutton down\nframe 2\nbutton up\nframe 20'
click_quit=$'mouse 320 445\nframe 2\nbutton down\nframe 5'

echo "-- first start of the installed copy: no message, English, shipped skins"
out=$(installed_runner $'frame 3\ndump')
grep -q '^message:' <<<"$out" && fail "first start showed a message: $out"
dump=$(grep '^{' <<<"$out")
expect_equal "Language on a first run" 0 "$(field "$dump" Language)"
expect_equal "SkinCount with the two shipped skins" 3 "$(field "$dump" SkinCount)"
[ -e "$home/.config/tivolux" ] && fail "reading created the settings folder"

echo "-- Quit writes ~/.config/tivolux/tivolux.ini"
out=$(installed_runner "frame 3"$'\n'"$click_quit")
expect_equal "runner output at Quit" closed "$out"
expect_equal "the player's settings file" "$default_ini." \
  "$(cat "$home/.config/tivolux/tivolux.ini"; echo .)"

echo "-- a skin in ~/.local/share/tivolux/Gfx/ is listed and chosen"
skins=$home/.local/share/tivolux/Gfx
mkdir -p "$skins"
for part in b p f; do cp "$root/data/skins/neon$part.bmp" "$skins/aaa$part.bmp"; done
printf 'My own skin\r\nmade at home\r\n' >"$skins/aaa.txt"
[ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$home/.local"
out=$(installed_runner "frame 3"$'\n'"$click_skin"$'\ndump\n'"$click_quit")
grep -q '^message:' <<<"$out" && fail "choosing the player's skin showed a message: $out"
dump=$(grep '^{' <<<"$out")
expect_equal "SkinCount with the player's skin" 4 "$(field "$dump" SkinCount)"
expect_equal "SkinIndex after one click" 1 "$(field "$dump" SkinIndex)"
grep -q '"FileName":"aaa","Title":"My own skin","Description":"made at home"' <<<"$dump" ||
  fail "the player's skin is not the first listed: $dump"
expect_equal "settings after choosing the skin" $'0\r\n 8.00000000000000E-0001\r\n1\r\naaa\r\n.' \
  "$(cat "$home/.config/tivolux/tivolux.ini"; echo .)"
out=$(installed_runner $'frame 3\ndump')
grep -q '^message:' <<<"$out" && fail "starting with the player's skin showed a message: $out"
expect_equal "SkinIndex at the next start" 1 "$(field "$(grep '^{' <<<"$out")" SkinIndex)"

out=$(player "$stage/usr/games/tivolux-skincheck")
expect_equal "the installed skin checker's summary" "1 skin found in $skins/, 0 problems" \
  "$(tail -n 1 <<<"$out")"

echo "-- the installed game itself starts in SDL's offscreen driver without a message"
status=0
errors=$(timeout 3 env -i PATH=/usr/bin:/bin HOME="$home" \
  XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" SDL_VIDEODRIVER=offscreen \
  "${as_player[@]}" "$stage/usr/games/tivolux" 2>&1) || status=$?
expect_equal "the game still running after 3 s" 124 "$status"
expect_equal "what the game printed" "" "$errors"

stage_after=$(cd "$stage" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort)
[ "$stage_before" == "$stage_after" ] || fail "the installed tree changed"

echo "-- a copy of the build folder still runs portable"
# A copy, laid out as build/bin is: the player's own settings there stay untouched.
portable=$work/portable
mkdir -p "$portable"
cp -R "$build/bin/tivolux-headless" "$build/bin/gr.sys" "$root/data/skins" "$portable/"
mv "$portable/skins" "$portable/Gfx"
ini=$portable/tivolux.ini
printf '1\r\n 5.00000000000000E-0001\r\n0\r\n' >"$ini"
portable_home=$work/portable-home
mkdir -p "$portable_home"
out=$(env -i PATH=/usr/bin:/bin HOME="$portable_home" "$portable/tivolux-headless" --seed 7 - \
  <<<$'frame 3\ndump\nset Language 0\n'"$click_quit")
grep -q '^message:' <<<"$out" && fail "the build folder showed a message: $out"
expect_equal "Language read beside the executable" 1 "$(field "$(grep '^{' <<<"$out")" Language)"
expect_equal "settings written beside the executable" $'0\r\n 5.00000000000000E-0001\r\n0\r\n.' \
  "$(cat "$ini"; echo .)"
[ -z "$(ls -A "$portable_home")" ] || fail "portable mode wrote into the home folder"

echo "-- the Debian package"
deb_out=$work/deb
mkdir -p "$deb_out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$deb_out" >/dev/null
deb=$(ls "$deb_out"/tivolux_*.deb)
status=0
findings=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$findings" || true
expect_equal "lintian's exit status (errors or warnings found)" 0 "$status"

expect_equal "Section" games "$(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2.0-0 (>= ' <<<"$depends" || fail "Depends lacks SDL2: $depends"
grep -q 'libc6 (>= ' <<<"$depends" || fail "Depends lacks libc6: $depends"

tree=$work/unpacked
dpkg-deb -x "$deb" "$tree"
expected=$(
  cat <<'EOF'
./usr/games/tivolux
./usr/games/tivolux-skincheck
./usr/share/applications/tivolux.desktop
./usr/share/doc/tivolux/changelog.gz
./usr/share/doc/tivolux/copyright
./usr/share/games/tivolux/Gfx/neon.txt
./usr/share/games/tivolux/Gfx/neonb.bmp
./usr/share/games/tivolux/Gfx/neonf.bmp
./usr/share/games/tivolux/Gfx/neonp.bmp
./usr/share/games/tivolux/Gfx/retro.txt
./usr/share/games/tivolux/Gfx/retrob.bmp
./usr/share/games/tivolux/Gfx/retrof.bmp
./usr/share/games/tivolux/Gfx/retrop.bmp
./usr/share/games/tivolux/gr.sys
./usr/share/games/tivolux/tivolux.ini
./usr/share/icons/hicolor/128x128/apps/tivolux.png
./usr/share/icons/hicolor/16x16/apps/tivolux.png
./usr/share/icons/hicolor/24x24/apps/tivolux.png
./usr/share/icons/hicolor/256x256/apps/tivolux.png
./usr/share/icons/hicolor/32x32/apps/tivolux.png
./usr/share/icons/hicolor/48x48/apps/tivolux.png
./usr/share/icons/hicolor/64x64/apps/tivolux.png
./usr/share/man/man6/tivolux-skincheck.6.gz
./usr/share/man/man6/tivolux.6.gz
./usr/share/metainfo/io.github.tivolux.Tivolux.metainfo.xml
EOF
)
expect_equal "the package's files" "$expected" "$(cd "$tree" && find . -type f | LC_ALL=C sort)"
cmp -s "$tree/usr/share/games/tivolux/tivolux.ini" "$root/data/tivolux.ini" ||
  fail "the shipped default settings differ from data/tivolux.ini"
for size in 16 24 32 48 64 128 256; do
  expect_equal "icon ${size}x$size" "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" \
    "$(file -b "$tree/usr/share/icons/hicolor/${size}x$size/apps/tivolux.png")"
done
for program in tivolux tivolux-skincheck; do
  binary=$tree/usr/games/$program
  # Captured first: grep -q ending a pipe early would fail it under pipefail.
  kind=$(file -b "$binary") dynamic=$(readelf -d "$binary") headers=$(readelf -lW "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q 'pie executable.*, stripped' <<<"$kind" || fail "$program: $kind"
  grep -q 'FLAGS.*BIND_NOW' <<<"$dynamic" || fail "$program is not bound now"
  grep -q GNU_RELRO <<<"$headers" || fail "$program has no RELRO"
  grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program is not fortified"
done

desktop-file-validate "$tree/usr/share/applications/tivolux.desktop"
appstreamcli validate --no-net "$tree/usr/share/metainfo/io.github.tivolux.Tivolux.metainfo.xml"
echo "package checks passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
