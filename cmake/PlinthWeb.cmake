# The web build (Debian's emscripten, offline). What the native build finds as Debian packages is
# header-only here: interface targets of the same names over an include root that holds just
# those libraries' folders (all of /usr/include would bring glibc's headers along). GoogleTest is
# built from Debian's sources. Every program is a node program (plinth, the tests) unless it sets
# the target property PLINTH_BROWSER_PAGE, and every target gets the stand-ins of compat/web.

set(_plinth_web_root ${PROJECT_BINARY_DIR}/web_include)
foreach(dir fmt glm nlohmann CLI)
  if(NOT IS_DIRECTORY /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(MAKE_DIRECTORY ${_plinth_web_root})
  file(CREATE_LINK /usr/include/${dir} ${_plinth_web_root}/${dir} SYMBOLIC)
endforeach()

function(plinth_web_header_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${_plinth_web_root})
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
plinth_web_header_library(fmt::fmt FMT_HEADER_ONLY)
plinth_web_header_library(glm::glm)
plinth_web_header_library(nlohmann_json::nlohmann_json)
plinth_web_header_library(CLI11::CLI11)

# glTF and stb, header-only too: natively they come as Debian's shared libraries; here their
# implementations are compiled once (compat/web/header_libraries.cpp). stb's folder holds only
# stb's headers, so it may be an include directory as it is.
file(CREATE_LINK /usr/include/tiny_gltf.h ${_plinth_web_root}/tiny_gltf.h SYMBOLIC)
plinth_web_header_library(TinyGLTF::TinyGLTF TINYGLTF_NO_STB_IMAGE)
target_link_libraries(TinyGLTF::TinyGLTF INTERFACE plinth_compat_header_libraries)
add_library(plinth_stb INTERFACE)
target_include_directories(plinth_stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(plinth_stb INTERFACE plinth_compat_header_libraries)

# libogg and libvorbis (with vorbisfile) are not among emscripten's own: scripts/build-web-deps
# builds Debian's source packages with it, once a version, into a cache outside the build.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-web-deps
                OUTPUT_VARIABLE _plinth_web_deps RESULT_VARIABLE _plinth_web_deps_status)
if(NOT _plinth_web_deps_status EQUAL 0)
  message(FATAL_ERROR "scripts/build-web-deps failed: the web build needs libogg and libvorbis")
endif()
string(REGEX MATCH "libogg=([^\n]*)" _ "${_plinth_web_deps}")
set(_plinth_ogg ${CMAKE_MATCH_1})
string(REGEX MATCH "libvorbis=([^\n]*)" _ "${_plinth_web_deps}")
set(_plinth_vorbis ${CMAKE_MATCH_1})
add_library(plinth_vorbisfile INTERFACE)
target_include_directories(plinth_vorbisfile SYSTEM INTERFACE ${_plinth_vorbis}/include
                                                               ${_plinth_ogg}/include)
target_link_libraries(plinth_vorbisfile INTERFACE ${_plinth_vorbis}/lib/libvorbis.a
                                                  ${_plinth_ogg}/lib/libogg.a)

# FreeType and HarfBuzz, from the same script's build of Debian's source packages.
function(plinth_web_fonts deps)
  string(REGEX MATCH "freetype=([^\n]*)" _ "${deps}")
  set(freetype ${CMAKE_MATCH_1})
  string(REGEX MATCH "harfbuzz=([^\n]*)" _ "${deps}")
  set(harfbuzz ${CMAKE_MATCH_1})
  if(NOT freetype OR NOT harfbuzz)
    message(FATAL_ERROR "scripts/build-web-deps gave no FreeType or HarfBuzz")
  endif()
  add_library(plinth_fonts INTERFACE)
  target_include_directories(plinth_fonts SYSTEM INTERFACE ${freetype}/include
                                                           ${harfbuzz}/include/harfbuzz)
  target_link_libraries(plinth_fonts INTERFACE ${harfbuzz}/lib/libharfbuzz.a
                                               ${freetype}/lib/libfreetype.a)
endfunction()
plinth_web_fonts("${_plinth_web_deps}")
# Pictures through Debian's libpng (on its zlib) and libjpeg-turbo, built by the same script.
foreach(lib zlib libpng libjpeg)
  string(REGEX MATCH "${lib}=([^\n]*)" _ "${_plinth_web_deps}")
  set(_plinth_${lib} ${CMAKE_MATCH_1})
endforeach()
add_library(plinth_picture_codecs INTERFACE)
target_include_directories(plinth_picture_codecs SYSTEM INTERFACE
                           ${_plinth_libpng}/include ${_plinth_libjpeg}/include ${_plinth_zlib}/include)
target_link_libraries(plinth_picture_codecs INTERFACE ${_plinth_libpng}/lib/libpng.a
                      ${_plinth_libjpeg}/lib/libjpeg.a ${_plinth_zlib}/lib/libz.a)
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(ZLIB::ZLIB SYSTEM INTERFACE ${_plinth_zlib}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${_plinth_zlib}/lib/libz.a)

# OpenCV's five modules for the site maps and the localiser, from the same script: targets of
# the names the native package gives, in the order they link.
string(REGEX MATCH "opencv=([^\n]*)" _ "${_plinth_web_deps}")
set(_plinth_opencv ${CMAKE_MATCH_1})
if(NOT _plinth_opencv)
  message(FATAL_ERROR "scripts/build-web-deps gave no OpenCV")
endif()
set(PLINTH_OPENCV_LIBS opencv_calib3d opencv_features2d opencv_flann opencv_imgproc opencv_core)
foreach(module ${PLINTH_OPENCV_LIBS})
  add_library(${module} STATIC IMPORTED GLOBAL)
  set_target_properties(${module} PROPERTIES IMPORTED_LOCATION ${_plinth_opencv}/lib/lib${module}.a)
  target_include_directories(${module} SYSTEM INTERFACE ${_plinth_opencv}/include/opencv4)
endforeach()
target_link_libraries(opencv_calib3d INTERFACE opencv_features2d opencv_flann opencv_imgproc opencv_core)
target_link_libraries(opencv_features2d INTERFACE opencv_flann opencv_imgproc opencv_core)
target_link_libraries(opencv_flann INTERFACE opencv_core)
target_link_libraries(opencv_imgproc INTERFACE opencv_core)
target_link_libraries(opencv_core INTERFACE ZLIB::ZLIB)

# OpenGL ES 3 and EGL are emscripten's own, on WebGL2, linked by itself. Its headers are on the
# path already; the renderer's include directory holds just their folders (the sysroot's whole
# include folder, named again, would come before the C++ library's headers and break them).
set(GLES3_INCLUDE_DIR ${PROJECT_BINARY_DIR}/web_gl_include)
foreach(dir GLES3 KHR EGL)
  file(MAKE_DIRECTORY ${GLES3_INCLUDE_DIR})
  file(CREATE_LINK ${EMSCRIPTEN_SYSROOT}/include/${dir} ${GLES3_INCLUDE_DIR}/${dir} SYMBOLIC)
endforeach()
set(GLES3_LIBRARY -sMAX_WEBGL_VERSION=2)  # a link option: WebGL2's calls are ES 3's
set(EGL_LIBRARY "")

set(_plinth_gtest_source /usr/src/googletest)
if(NOT EXISTS ${_plinth_gtest_source}/CMakeLists.txt)
  message(FATAL_ERROR "${_plinth_gtest_source} is missing (Debian's googletest): run scripts/setup")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own CMake names the targets GTest::gtest, GTest::gmock and GTest::gtest_main, as the
# native package does.
add_subdirectory(${_plinth_gtest_source} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# C++ exceptions are caught where the native build catches them (a JSON syntax error, a
# command-line error), so they are on; the prebuilt libraries have only the JS-based kind.
target_compile_options(plinth_flags INTERFACE -fexceptions)
target_link_options(plinth_flags INTERFACE -fexceptions)

# Node programs read and write the real file system, exit with main's status, load their wasm
# synchronously (node's fetch cannot read a file path), see the host's environment and start
# with a #! line, so they run as ./plinth.js.
set(_plinth_node_options
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8388608
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/web/node_environment.js"
    "SHELL:--extern-pre-js ${PROJECT_SOURCE_DIR}/cmake/web/node_shebang.js")
target_link_options(plinth_flags INTERFACE
                    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:PLINTH_BROWSER_PAGE>>>:${_plinth_node_options}>")

# The optimiser's JavaScript passes need node to find acorn, which Debian keeps here.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# A node program built here, made executable so that it runs like a native one.
function(plinth_runnable target)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND chmod +x $<TARGET_FILE:${target}>)
endfunction()
