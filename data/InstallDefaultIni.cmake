# Puts the default settings file into FOLDER unless a settings file is already
# there. The game matches file names without regard to case, so any case of
# "tivolux.ini" counts as the player's own settings and is left untouched.
#   cmake -DSOURCE=<default ini> -DFOLDER=<folder> -P InstallDefaultIni.cmake
if(NOT DEFINED SOURCE OR NOT DEFINED FOLDER)
  message(FATAL_ERROR "InstallDefaultIni.cmake needs SOURCE and FOLDER")
endif()

file(GLOB entries LIST_DIRECTORIES true "${FOLDER}/*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  string(TOLOWER "${name}" lower)
  if(lower STREQUAL "tivolux.ini")
    return()
  endif()
endforeach()

file(MAKE_DIRECTORY "${FOLDER}")
file(COPY_FILE "${SOURCE}" "${FOLDER}/tivolux.ini")
