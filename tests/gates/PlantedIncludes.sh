#!/usr/bin/env bash
# The include check on a copy of the tree: each case plants one include (or a
# file) and expects the check's verdict; the copy is restored between cases.
#   PlantedIncludes.sh SOURCE_ROOT
set -euo pipefail
source_root=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$source_root" --exclude='./build*' --exclude=./.git --exclude=node_modules -cf - . |
  tar -C "$work" -xf -
failures=0

# plant FILE TEXT EXPECTED: appends TEXT to FILE (made if missing) and expects
# the check to fail with EXPECTED (its "N" standing for the planted line), or to
# pass when EXPECTED is empty.
plant() {
  local file=$1 text=$2 expected=$3
  local copy=$work/$file
  [[ -e $copy ]] && cp "$copy" "$work/.pristine"
  mkdir -p "$(dirname "$copy")"
  printf '%s\n' "$text" >>"$copy"
  local line status=0 output
  line=$(wc -l <"$copy")
  output=$(bash "$work/scripts/check-includes.sh" "$work" 2>&1) || status=$?
  expected=${expected//:N:/:$line:}
  if [[ -z $expected ]]; then
    if [[ $status -ne 0 ]]; then
      echo "FAIL: $file with '$text' should pass, got: $output"
      failures=$((failures + 1))
    fi
  elif [[ $status -ne 1 || $output != "$expected" ]]; then
    echo "FAIL: $file with '$text': expected '$expected' and status 1, got status $status: $output"
    failures=$((failures + 1))
  fi
  if [[ -e $work/.pristine ]]; then mv "$work/.pristine" "$copy"; else rm "$copy"; fi
}

plant rally/Ball.cpp '#include "menu/Menu.h"' 'rally/Ball.cpp:N: rally may not include menu/Menu.h'
plant effects/Sparks.cpp '#include "../rally/Rally.h"' \
  'effects/Sparks.cpp:N: effects may not include ../rally/Rally.h'
plant core/GameState.h '#include <SDL.h>' 'core/GameState.h:N: core may not include <SDL.h>'
plant platform/posix/FileSystem.cpp '#include "platform/web/BrowserBackend.h"' \
  'platform/posix/FileSystem.cpp:N: posix may not include platform/web/BrowserBackend.h'
plant platform/Files.cpp '#include "core/Form.h"' \
  'platform/Files.cpp:N: platform may not include core/Form.h'
plant app/Pause.cpp '#include "platform/headless/HeadlessBackend.h"' \
  'app/Pause.cpp:N: app may not include platform/headless/HeadlessBackend.h'
plant newlayer/Thing.cpp '// nothing yet' \
  'newlayer/Thing.cpp:1: in no layer (add its folder to the layer table in scripts/check-includes.sh)'
# Through the layers beneath, and the tests' free hand.
plant app/Pause.cpp '#include "platform/Files.h"' ''
plant menu/Slider.cpp '#include "rally/PlayerInput.h"' ''
plant tests/rally/BallTest.cpp '#include "platform/sdl/SdlBackend.h"' ''

# And the tree as it stands passes.
if ! output=$(bash "$work/scripts/check-includes.sh" "$work" 2>&1); then
  echo "FAIL: the tree itself: $output"
  failures=$((failures + 1))
fi
exit $((failures > 0))
