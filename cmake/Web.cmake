# The browser build (emscripten): WebAssembly with SIMD, C++ exceptions (the
# file layer reports errors by throwing), the game as a web page with its
# shipped files preloaded, and the headless runner as a Node program on the
# host's files.
add_compile_options(-msimd128 -msse2 -fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

set(TIVOLUX_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# Runs once every target of the project exists.
function(tivolux_web_targets)
  set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  # The page: index.html with tivolux.js, tivolux.wasm and tivolux.data (the
  # shipped files, unpacked into /shipped before start-up).
  set_target_properties(tivolux PROPERTIES OUTPUT_NAME index SUFFIX .html
    LINK_DEPENDS "${TIVOLUX_WEB_DIR}/shell.html;${TIVOLUX_WEB_DIR}/page.js;${TIVOLUX_WEB_DIR}/sw.js;${TIVOLUX_WEB_DIR}/manifest.webmanifest")
  # The page checks a skin added from disk with the skin checker's rules.
  target_sources(tivolux PRIVATE ${TIVOLUX_WEB_DIR}/SkinIntake.cpp)
  target_link_libraries(tivolux PRIVATE tivolux_skincheck)
  target_link_options(tivolux PRIVATE
    --shell-file ${TIVOLUX_WEB_DIR}/shell.html
    --pre-js ${TIVOLUX_WEB_DIR}/page.js
    -sENVIRONMENT=web -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--preload-file ${bin}/gr.sys@/shipped/gr.sys"
    "SHELL:--preload-file ${bin}/Gfx@/shipped/Gfx"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/tivolux.ini@/shipped/tivolux.ini")
  # For playing offline and installing: the manifest, the icons and the
  # service worker that keeps every file of this build.
  add_custom_command(TARGET tivolux POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DBIN=${bin} -DWEB=${TIVOLUX_WEB_DIR}
      -DICONS=${CMAKE_SOURCE_DIR}/data/icons/hicolor -P ${CMAKE_SOURCE_DIR}/cmake/WebOffline.cmake
    VERBATIM)
  # The runner: `node tivolux-headless.js ARGS`, reading and writing the
  # host's files directly, compiled synchronously (Node's fetch cannot load
  # the .wasm beside it), exiting with the program's status.
  if(TARGET tivolux-headless)
    target_link_options(tivolux-headless PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  endif()
  if(TIVOLUX_BENCH)
    tivolux_web_node_program(tivolux-bench-FrameBench bench/FrameBench.cpp benchmark::benchmark)
    tivolux_web_node_program(tivolux-bench-OnlineBench bench/OnlineBench.cpp benchmark::benchmark)
    # The online match's sync and session tests, run again as WebAssembly.
    tivolux_web_node_program(tivolux-tests-online
      "tests/net/SyncTest.cpp;tests/net/SessionTest.cpp" GTest::gtest_main)
  endif()
endfunction()

# A benchmark or test program as a Node program, to set beside the native one.
function(tivolux_web_node_program name sources library)
  find_package(benchmark REQUIRED)
  find_package(GTest REQUIRED)
  file(GLOB support ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/)
  add_executable(${name} ${sources} ${support})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE tivolux_game ${library} GTest::gtest GTest::gmock)
  # The test support's shipped files, as the native tests have them.
  target_compile_definitions(${name} PRIVATE
    TIVOLUX_SHIPPED_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  target_link_options(${name} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tivolux_web_targets)
