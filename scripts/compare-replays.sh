#!/usr/bin/env bash
# Runs the long replay scripts (tests/replays/*.txt) with two headless runners
# and compares their dumps and pictures byte for byte: replays must give the
# same frames on every target. With one runner, compares its dumps and
# pictures with the stored results instead (tests/replays/NAME.sha256: the
# SHA-256 of dump.txt, the runner's output, and of each picture).
#
#   bash scripts/compare-replays.sh [options] REFERENCE_RUNNER OTHER_RUNNER
#   bash scripts/compare-replays.sh [options] RUNNER
#   bash scripts/compare-replays.sh --update [options] RUNNER
#
# --update stores what RUNNER gives as the expected results, for a change that
# is meant to alter what the replays show (look at the pictures first).
#
# Each runner is one command line, split at blanks, for example
#   build/bin/tivolux-headless
#   "qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/bin/tivolux-headless"
#   "wine build-windows/bin/tivolux-headless.exe"
#   "node build-web/bin/tivolux-headless.js"
# Words that name existing files (relative to the current folder) are made
# absolute. Each run happens in a folder of its own, with the script on
# standard input, the game's files in ./game (--folder game) and its pictures
# written to relative names, so a runner needs no access beyond that folder.
#
# Options:
#   --folder DIR   the game's files: gr.sys, Gfx/, tivolux.ini (default: the
#                  shipped ones, data/skins/ and data/tivolux.ini with the
#                  build's gr.sys, never the settings a player changed)
#   --out DIR      where runs are kept (default: a new temporary folder)
#   --seed N       the seed of every run (default 20261218)
#   --replay NAME  only this replay (tests/replays/NAME.txt); may be repeated
#   --update       write the stored results from RUNNER's runs
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

folder=
out=
seed=20261218
replays=()
update=
while (($#)); do
  case $1 in
    --folder) folder=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --replay) replays+=("$2"); shift 2 ;;
    --update) update=yes; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --*) echo "compare-replays: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if (($# < 1 || $# > 2)) || { [ -n "$update" ] && (($# != 1)); }; then
  echo "usage: compare-replays.sh [options] [--update] RUNNER [OTHER_RUNNER] (see --help)" >&2
  exit 2
fi

# One command line as words, each naming an existing file made absolute.
absolute_words() {
  local word
  for word in $1; do
    if [[ $word != /* && -e $word ]]; then
      printf '%s\n' "$(cd "$(dirname "$word")" && pwd)/$(basename "$word")"
    else
      printf '%s\n' "$word"
    fi
  done
}
mapfile -t reference < <(absolute_words "$1")
other=()
(($# == 2)) && mapfile -t other < <(absolute_words "$2")

[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/tivolux-replays.XXXXXX")
mkdir -p "$out"
if [ -z "$folder" ]; then
  folder=$out/shipped
  rm -rf "$folder"
  mkdir -p "$folder"
  cp -R "$repo/data/skins" "$folder/Gfx"
  cp "$repo/data/tivolux.ini" "$folder/"
  [ ! -e "$repo/build/bin/gr.sys" ] || cp "$repo/build/bin/gr.sys" "$folder/"
fi
for file in gr.sys Gfx tivolux.ini; do
  [ -e "$folder/$file" ] || { echo "compare-replays: $folder has no $file" >&2; exit 2; }
done
if ((${#replays[@]} == 0)); then
  for script in "$repo"/tests/replays/*.txt; do
    [ "$(basename "$script")" = CMakeLists.txt ] && continue  # the folder's build rules
    replays+=("$(basename "$script" .txt)")
  done
fi

# The digests of a run's dump and pictures, as sha256sum writes them.
digests() { # FOLDER
  local names
  mapfile -t names < <(cd "$1" && find . -maxdepth 1 -name '*.png' -printf '%f\n' | LC_ALL=C sort)
  (cd "$1" && sha256sum dump.txt "${names[@]}")
}

# The differences between a run and the stored results, one line for each file.
stored_differences() { # FOLDER STORED
  local -A expected=()
  local hash name
  while read -r hash name; do expected[$name]=$hash; done <"$2"
  while read -r hash name; do
    if [ -z "${expected[$name]:-}" ]; then
      echo "$name is new (not in the stored results)"
    elif [ "${expected[$name]}" != "$hash" ]; then
      echo "$name differs from the stored result"
    fi
    unset "expected[$name]"
  done < <(digests "$1")
  for name in "${!expected[@]}"; do echo "$name is missing"; done
}

# run SIDE REPLAY COMMAND...: one replay in its own folder; prints seconds taken.
run() {
  local side=$1 replay=$2
  shift 2
  local dir=$out/$replay/$side
  rm -rf "$dir"
  mkdir -p "$dir/game"
  cp -R "$folder/gr.sys" "$folder/Gfx" "$folder/tivolux.ini" "$dir/game/"
  local start=$SECONDS status=0
  (cd "$dir" && "$@" --seed "$seed" --folder game - <"$repo/tests/replays/$replay.txt" \
    >stdout.txt 2>stderr.txt) || status=$?
  # A runner on Windows may end its lines with CR LF.
  tr -d '\r' <"$dir/stdout.txt" >"$dir/dump.txt"
  if ((status != 0)); then
    echo "compare-replays: $replay: the $side runner failed with exit code $status:" >&2
    head -n 20 "$dir/stderr.txt" >&2
    return 1
  fi
  echo $((SECONDS - start))
}

failures=0
for replay in "${replays[@]}"; do
  [ -f "$repo/tests/replays/$replay.txt" ] || { echo "compare-replays: no replay $replay" >&2; exit 2; }
  reference_time=$(run reference "$replay" "${reference[@]}") || { failures=$((failures + 1)); continue; }
  ref_dir=$out/$replay/reference
  problems=()
  stored=$repo/tests/replays/$replay.sha256
  if [ -n "$update" ]; then
    : # written below once the run is seen to be whole
  elif ((${#other[@]} == 0)); then
    if [ ! -f "$stored" ]; then
      problems+=("no stored results (tests/replays/$replay.sha256; --update writes them)")
    else
      mapfile -t -O 0 problems < <(stored_differences "$ref_dir" "$stored")
    fi
  else
    other_time=$(run other "$replay" "${other[@]}") || { failures=$((failures + 1)); continue; }
    other_dir=$out/$replay/other
    if ! cmp -s "$ref_dir/dump.txt" "$other_dir/dump.txt"; then
      line=$(cmp "$ref_dir/dump.txt" "$other_dir/dump.txt" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
      problems+=("output differs from line ${line:-?} on (diff $ref_dir/dump.txt $other_dir/dump.txt)")
    fi
    for picture in "$ref_dir"/*.png; do
      [ -e "$picture" ] || continue
      name=$(basename "$picture")
      if [ ! -f "$other_dir/$name" ]; then
        problems+=("$name is missing")
      elif ! cmp -s "$picture" "$other_dir/$name"; then
        problems+=("$name differs")
      fi
    done
  fi
  pictures=$(find "$ref_dir" -maxdepth 1 -name '*.png' | wc -l)
  dumps=$(grep -c '^{' "$ref_dir/dump.txt" || true)
  if ((pictures == 0 || dumps == 0)); then
    problems+=("the reference run gave $dumps dumps and $pictures pictures")
  fi
  if ((${#problems[@]})); then
    failures=$((failures + 1))
    echo "DIFFERENT $replay:"
    printf '  %s\n' "${problems[@]}"
  elif [ -n "$update" ]; then
    digests "$ref_dir" >"$stored"
    echo "stored    $replay: $dumps dumps, $pictures pictures (${reference_time}s)"
  elif ((${#other[@]} == 0)); then
    echo "as stored $replay: $dumps dumps, $pictures pictures (${reference_time}s)"
  else
    echo "same      $replay: $dumps dumps, $pictures pictures (${reference_time}s and ${other_time}s)"
  fi
done

if ((failures)); then
  echo "compare-replays: $failures of ${#replays[@]} replays differ; runs kept in $out" >&2
  ((${#other[@]})) || echo "compare-replays: if the change is meant, store the new results:" \
    "bash scripts/compare-replays.sh --update build/bin/tivolux-headless" >&2
  exit 1
fi
if [ -n "$update" ]; then
  echo "compare-replays: stored the results of ${#replays[@]} replays (runs in $out)"
else
  echo "compare-replays: all ${#replays[@]} replays identical (runs in $out)"
fi
