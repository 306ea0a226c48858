# Warning and sanitizer flags shared by every plinth target. plinth_flags carries no language
# standard, for the rare target that must build as an older one (the peer benchmark harness).
add_library(plinth_flags INTERFACE)
target_compile_options(plinth_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
# g++ 12 optimising libstdc++'s own code reports overlaps and overreads that cannot happen: in
# its string code, and in comparing byte vectors (a map keyed by them) through memcmp.
target_compile_options(
  plinth_flags INTERFACE
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict;-Wno-stringop-overread>")
# Assertions for programmer errors (engine/core/assert.hpp): off in release builds only, so that
# the debug, sanitizer and fuzz builds all stop at a broken precondition.
if(PLINTH_SANITIZE OR PLINTH_FUZZ)
  target_compile_definitions(plinth_flags INTERFACE PLINTH_ASSERTIONS=1)
else()
  target_compile_definitions(plinth_flags INTERFACE
                             PLINTH_ASSERTIONS=$<IF:$<CONFIG:Release>,0,1>)
endif()
if(PLINTH_WARNINGS_AS_ERRORS)
  target_compile_options(plinth_flags INTERFACE -Werror)
endif()

# The engine relies on NaN and infinity checks (std::isfinite) to refuse bad numbers; fast-math
# lets the compiler assume they never occur and drop those checks.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _plinth_config)
foreach(_plinth_flags CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_${_plinth_config} CMAKE_EXE_LINKER_FLAGS)
  if("${${_plinth_flags}}" MATCHES "-ffast-math|-Ofast|-ffinite-math-only|-funsafe-math-optimizations")
    message(FATAL_ERROR "${_plinth_flags} holds a fast-math flag; plinth needs IEEE NaN and "
                        "infinity semantics.")
  endif()
endforeach()

# clang 14 cannot emit the function check's prologue for an optimised coroutine that is a free
# function (a timed sequence taking its owner first): "Cannot represent a difference across
# sections". The check guards calls through function pointers of the wrong type, which plinth
# never makes, so both sanitizer builds leave it out.
set(_plinth_no_function_check -fno-sanitize=function)

if(PLINTH_SANITIZE)
  # float-divide-by-zero is not part of the undefined group; recovery off so that the first
  # report fails the test that caused it.
  set(_plinth_san -fsanitize=address,undefined,float-divide-by-zero ${_plinth_no_function_check}
                  -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(plinth_flags INTERFACE ${_plinth_san})
  target_link_options(plinth_flags INTERFACE ${_plinth_san})
endif()

# Fuzz builds: every library gets coverage instrumentation and the sanitizers; the fuzz
# targets themselves link libFuzzer's main (see fuzz/CMakeLists.txt).
if(PLINTH_FUZZ)
  set(_plinth_fuzz -fsanitize=fuzzer-no-link,address,undefined,float-divide-by-zero
                   ${_plinth_no_function_check} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(plinth_flags INTERFACE ${_plinth_fuzz})
  target_link_options(plinth_flags INTERFACE ${_plinth_fuzz})
endif()

add_library(plinth_options INTERFACE)
target_compile_features(plinth_options INTERFACE cxx_std_20)
target_link_libraries(plinth_options INTERFACE plinth_flags)
