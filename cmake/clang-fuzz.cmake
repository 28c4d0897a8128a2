# The fuzzing build on this machine with clang. SDL2 built with the fuzzing
# instrumentation and the sanitizers (so the fuzzers reach into its bitmap
# decoder) is found in TIVOLUX_TARGET_PREFIX (scripts/target-library.sh fuzz
# fills it), before the system's.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

include(${CMAKE_CURRENT_LIST_DIR}/TargetPrefix.cmake)
tivolux_target_prefix(fuzz)
list(PREPEND CMAKE_PREFIX_PATH ${TIVOLUX_TARGET_PREFIX})
# The game's fuzz build never falls back to the system's SDL2 without the
# instrumentation.
if(TIVOLUX_FUZZ AND NOT EXISTS ${TIVOLUX_TARGET_PREFIX}/lib/cmake/SDL2)
  message(FATAL_ERROR "No instrumented SDL2 in ${TIVOLUX_TARGET_PREFIX}: "
    "run bash scripts/target-library.sh fuzz sdl2")
endif()
