# Run after the page is linked (cmake -P): puts the manifest and the icons
# beside the page and writes the service worker with the list of the page's
# files and a build name made from their contents.
#   -DBIN=<the page's folder> -DWEB=<web/> -DICONS=<data/icons/hicolor>
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${BIN})
file(MAKE_DIRECTORY ${BIN}/icons)
foreach(size 32 64 128 256)
  file(COPY_FILE ${ICONS}/${size}x${size}/apps/tivolux.png ${BIN}/icons/tivolux-${size}.png
    ONLY_IF_DIFFERENT)
endforeach()

file(GLOB page RELATIVE ${BIN} ${BIN}/index.*)
file(GLOB icons RELATIVE ${BIN} ${BIN}/icons/*.png)
set(files ${page} online.js manifest.webmanifest ${icons})
list(SORT files)
set(contents "")
set(listed "\"./\"")
foreach(name IN LISTS files)
  file(SHA256 ${BIN}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND listed ", \"${name}\"")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 TIVOLUX_WEB_BUILD)
set(TIVOLUX_WEB_FILES ${listed})
configure_file(${WEB}/sw.js ${BIN}/sw.js @ONLY)
