# The layers as libraries: one static library per layer, linking only the
# layers beneath it, so that an include pointing up or sideways does not build.
#
# A layer's headers are not reached through the source root: each layer gets a
# folder of its own in the build, layers/<name>/, that holds links to its
# headers under their usual paths ("rally/Rally.h"). That folder is the layer's
# public include folder, so a file sees the headers of its own layer and of the
# layers it links, and "No such file" for any other. docs/ARCHITECTURE.md has
# the table; scripts/check-includes.sh checks the same table on every file.
#
# tivolux_layer(NAME FOLDERS folder... [USES layer...] [EXCLUDE file...]
#               [SOURCES file...] [HEADERS file...] [PRIVATE_HEADERS])
#   Makes tivolux_NAME from every FOLDER/*.cpp (not those named in EXCLUDE,
#   plus SOURCES), with every FOLDER/*.h (plus HEADERS, paths from the source
#   root) in its include folder, linking tivolux_<USES...> publicly.
#   PRIVATE_HEADERS: the headers serve the layer itself only (a file layer).
function(tivolux_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRIVATE_HEADERS" ""
    "FOLDERS;USES;EXCLUDE;SOURCES;HEADERS")
  set(sources ${arg_SOURCES})
  set(headers ${arg_HEADERS})
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  foreach(excluded IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()

  set(tree ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(header IN LISTS headers)
    get_filename_component(folder ${tree}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${tree}/${header} SYMBOLIC)
  endforeach()

  set(target tivolux_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  if(arg_PRIVATE_HEADERS)
    target_include_directories(${target} PRIVATE ${tree})
  else()
    target_include_directories(${target} ${scope} ${tree})
  endif()
  foreach(used IN LISTS arg_USES)
    target_link_libraries(${target} ${scope} tivolux_${used})
  endforeach()
endfunction()
