# Hardened Linux executables, as Debian builds its packages: fortified libc
# calls, a strong stack protector, position-independent executables and
# read-only relocations bound at start. None of it changes what the game
# computes. Not with the sanitizers or the fuzzers, which bring their own
# instrumentation.
include(CheckPIESupported)

option(TIVOLUX_HARDENING "Build Linux executables hardened (fortify, stack protector, PIE, RELRO, BIND_NOW)" ON)
if(TIVOLUX_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TIVOLUX_SANITIZE
   AND NOT TIVOLUX_FUZZ)
  # Fortification needs the optimiser; a debug build goes without.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
