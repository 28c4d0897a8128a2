# The fuzzing build on this machine with clang. SDL2 built with the fuzzing
# instrumentation and the sanitizers (so the fuzzers reach into its bitmap
# decoder) is found in TIVOLUX_TARGET_PREFIX (scripts/target-library.sh fuzz
# fills it), before the system's.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

include(${CMAKE_CURRENT_LIST_DIR}/TargetPrefix.cmake)
tivolux_target_prefix(fuzz)
list(PREPEND CMAKE_PREFIX_PATH ${TIVOLUX_TARGET_PREFIX})
