# Layers the build enforces. Each library sees the include roots of its own folder and of the
# libraries it links, nothing else: a root is a folder in the build tree that holds links to
# just the named source folders or files, so `#include "app/ar/x.hpp"` from an engine file finds
# no such file instead of quietly building.

# Gives TARGET an include root holding PATHS (source folders or files, relative to the project).
function(plinth_include_root target)
  cmake_parse_arguments(R "" "SCOPE" "PATHS" ${ARGN})
  if(NOT R_SCOPE)
    set(R_SCOPE PUBLIC)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include_roots/${target})
  foreach(path ${R_PATHS})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${R_SCOPE} ${root})
endfunction()

# A library of every .cpp directly in FOLDER, with FOLDER as its include root, linking LINKS
# (the layers below it) publicly and PRIVATE_LINKS privately (EXCLUDE: files of FOLDER that are
# another library's): layers its sources use but its
# headers only name, so that its users do not see them.
function(plinth_layer name)
  cmake_parse_arguments(L "" "FOLDER" "LINKS;PRIVATE_LINKS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${L_FOLDER}/*.cpp)
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${L_FOLDER}/${excluded})
  endforeach()
  add_library(${name} ${sources} ${L_EXTRA_SOURCES})
  plinth_include_root(${name} PATHS ${L_FOLDER})
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  if(L_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE_LINKS})
  endif()
endfunction()
