# The browser build with Debian's emscripten (WebAssembly). SDL2, zlib, libpng
# and, for the frame benchmark, GoogleTest and Google Benchmark built for it
# are found in TIVOLUX_TARGET_PREFIX (scripts/target-library.sh web fills
# it). Programs built for it (configure checks, the runner) run under Node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/TargetPrefix.cmake)
tivolux_target_prefix(web)
list(PREPEND CMAKE_FIND_ROOT_PATH ${TIVOLUX_TARGET_PREFIX})
