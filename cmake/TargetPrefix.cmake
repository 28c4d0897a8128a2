# For the toolchain files: TIVOLUX_TARGET_PREFIX, the folder of the libraries
# built for the target NAME by scripts/target-library.sh. By default
# <cache>/NAME, the cache being $TIVOLUX_CACHE, or $XDG_CACHE_HOME/tivolux, or
# ~/.cache/tivolux, as in the scripts. (A build folder keeps the libraries it
# found at its first configure.)
macro(tivolux_target_prefix name)
  if(NOT TIVOLUX_TARGET_PREFIX)
    if(NOT "$ENV{TIVOLUX_CACHE}" STREQUAL "")
      set(TIVOLUX_TARGET_PREFIX "$ENV{TIVOLUX_CACHE}/${name}")
    elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(TIVOLUX_TARGET_PREFIX "$ENV{XDG_CACHE_HOME}/tivolux/${name}")
    else()
      set(TIVOLUX_TARGET_PREFIX "$ENV{HOME}/.cache/tivolux/${name}")
    endif()
  endif()
  # Configure checks see the same folder.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TIVOLUX_TARGET_PREFIX)
  # A cross build's pkg-config finds only what was built for the target.
  if(CMAKE_SYSTEM_NAME)
    set(ENV{PKG_CONFIG_LIBDIR} "${TIVOLUX_TARGET_PREFIX}/lib/pkgconfig")
  endif()
endmacro()
