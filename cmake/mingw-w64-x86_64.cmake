# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads).
# The libraries built for Windows live under TIVOLUX_WINDOWS_PREFIX (the cache
# that scripts/windows.sh fills); the built programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TIVOLUX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TIVOLUX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIVOLUX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TIVOLUX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TIVOLUX_MINGW})
if(DEFINED ENV{TIVOLUX_WINDOWS_PREFIX})
  set(TIVOLUX_WINDOWS_PREFIX $ENV{TIVOLUX_WINDOWS_PREFIX} CACHE PATH "Libraries built for Windows")
endif()
if(TIVOLUX_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TIVOLUX_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Build-time tools and tests run under Wine.
find_program(TIVOLUX_WINE NAMES wine wine64)
if(TIVOLUX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIVOLUX_WINE})
endif()
