# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads).
# SDL2, zlib, libpng and GoogleTest built for Windows are found in
# TIVOLUX_TARGET_PREFIX (scripts/target-library.sh windows fills it); the
# built programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIVOLUX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIVOLUX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIVOLUX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TIVOLUX_MINGW}-windres)

# GCC 12's -Wrestrict misfires on std::string copies that these cross
# compilers inline (GCC bug 105651: "accessing 9223372036854775810 or more
# bytes"); the native build keeps the warning.
set(CMAKE_CXX_FLAGS_INIT -Wno-restrict)

include(${CMAKE_CURRENT_LIST_DIR}/TargetPrefix.cmake)
tivolux_target_prefix(windows)
set(CMAKE_FIND_ROOT_PATH ${TIVOLUX_TARGET_PREFIX} /usr/${TIVOLUX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Build-time tools and tests run under Wine.
find_program(TIVOLUX_WINE NAMES wine wine64)
if(TIVOLUX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIVOLUX_WINE})
endif()
