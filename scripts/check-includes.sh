#!/usr/bin/env bash
# Checks every include of the game's layers against the layer table below and
# prints "file:line: <layer> may not include <path>" for each one outside it;
# exits 1 if there is any. The build enforces the same table (cmake/Layers.cmake:
# a layer sees only the headers of the layers it links); this check also covers
# headers no source of their layer includes, system headers (SDL, emscripten)
# and the tools.
#
#   scripts/check-includes.sh [SOURCE_ROOT]   (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The layer table. One line per layer:
#   layer | its files | the layers it uses (their uses count too) | system headers
# Files: "folder/" holds the files directly in that folder; an entry without a
# trailing "/" names one file without its extension. A file belongs to the
# layer of its most specific entry. System headers: name prefixes of <...>
# includes the layer may use beyond the C and C++ libraries.
layer_table() {
  cat <<'EOF'
platform  | platform/                        |                                      |
posix     | platform/posix/                  | platform                             |
linux     | platform/linux/                  | posix                                |
windows   | platform/windows/                | platform                             |
websystem | platform/web/system/             | posix                                | emscripten
bitmap    | platform/bitmap/                 | platform                             | SDL
headless  | platform/headless/               | platform                             |
sdl       | platform/sdl/                    | platform                             | SDL
web       | platform/web/                    | platform                             | emscripten SDL
core      | core/                            | platform                             |
resources | resources/                       | core                                 |
effects   | effects/                         | core                                 |
rally     | rally/                           | effects                              |
text      | text/                            | core                                 |
menu      | menu/                            | rally text resources                 |
net       | net/                             | core                                 |
app       | app/                             | net menu                             |
main      | app/main                         | app sdl web                          |
runner    | tools/headless/                  | app headless                         |
skincheck | tools/skincheck/                 | resources text                       |
assetgen  | tools/assetgen/                  | core                                 |
scramble  | tools/scramble/                  | text                                 |
embed     | tools/embed/                     |                                      |
page      | web/                             | skincheck                            | emscripten
EOF
}

# Folders outside the table: they may include anything.
free_folders="tests bench fuzz build"

files=()
while IFS= read -r -d '' file; do
  files+=("${file#./}")
done < <(find . \( -path './.*' -o -name 'build*' -o -name node_modules \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

# Each file's includes as "file<TAB>line<TAB>"path" or <path>".
includes() {
  awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*["<][^">]+[">]/) {
    text = substr($0, RSTART, RLENGTH); sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
    print FILENAME "\t" FNR "\t" text }' "${files[@]}"
}

{
  layer_table
  echo "@files"
  printf '%s\n' "${files[@]}"
  echo "@includes"
  includes
} | awk -v free="$free_folders" '
function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
function folder(path) { return path ~ /\// ? substr(path, 1, match(path, /[^\/]*$/) - 1) : "" }
# The layer of a file: its own entry, else its folder entry.
function layer_of(path,   s) {
  s = stem(path)
  if (s in by_file) return by_file[s]
  if (folder(path) in by_folder) return by_folder[folder(path)]
  return ""
}
function is_free(path,   n, i, parts) {
  n = split(free, parts, " ")
  for (i = 1; i <= n; i++) if (index(path, parts[i] "/") == 1) return 1
  return 0
}
# Whether layer a may include layer b: itself, or through its uses.
function may_use(a, b,   n, i, list) {
  if (a == b) return 1
  if ((a, b) in seen) return seen[a, b]
  seen[a, b] = 0
  n = split(uses[a], list, " ")
  for (i = 1; i <= n; i++) if (may_use(list[i], b)) { seen[a, b] = 1; return 1 }
  return 0
}
function may_use_system(a, header,   n, i, list) {
  n = split(sysheaders[a], list, " ")
  for (i = 1; i <= n; i++) if (index(header, list[i]) == 1) return 1
  n = split(uses[a], list, " ")
  for (i = 1; i <= n; i++) if (list[i] != a && may_use_system(list[i], header)) return 1
  return 0
}
# "a/b/../c.h" -> "a/c.h"
function normalise(path,   n, i, parts, out, k) {
  n = split(path, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "." || parts[i] == "") continue
    if (parts[i] == "..") { if (k > 0) k--; continue }
    out[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
function fail(file, line, message) { print file ":" line ": " message; failures++ }
BEGIN { section = "table"; FS = "|" }
$0 == "@files" { section = "files"; FS = "\t"; next }
$0 == "@includes" { section = "includes"; FS = "\t"; next }
section == "table" {
  name = $1; gsub(/ /, "", name)
  n = split($2, entries, " ")
  for (i = 1; i <= n; i++)
    if (entries[i] ~ /\/$/) by_folder[entries[i]] = name; else by_file[entries[i]] = name
  uses[name] = $3; sysheaders[name] = $4
  next
}
section == "files" {
  exists[$1] = 1
  if (!is_free($1) && layer_of($1) == "")
    fail($1, 1, "in no layer (add its folder to the layer table in scripts/check-includes.sh)")
  next
}
section == "includes" {
  file = $1; line = $2; text = $3
  if (is_free(file)) next
  from = layer_of(file)
  if (from == "") next
  path = substr(text, 2, length(text) - 2)
  if (text ~ /^</) {
    if (path ~ /^(SDL|emscripten)/ && !may_use_system(from, path))
      fail(file, line, from " may not include <" path ">")
    next
  }
  # A quoted include is looked up beside the file first, then from the root.
  beside = normalise(folder(file) path)
  target = (beside in exists) ? beside : normalise(path)
  to = layer_of(target)
  if (!(target in exists) || to == "" || !may_use(from, to))
    fail(file, line, from " may not include " path)
}
END { exit failures > 0 ? 1 : 0 }
'
