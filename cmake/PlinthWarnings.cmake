# Warning and sanitizer flags shared by every plinth target. plinth_flags carries no language
# standard, for the rare target that must build as an older one (the peer benchmark harness).
add_library(plinth_flags INTERFACE)
target_compile_options(plinth_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# g++ 12 optimising libstdc++'s own string code reports overlaps that cannot happen.
target_compile_options(plinth_flags INTERFACE
                       $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
if(PLINTH_WARNINGS_AS_ERRORS)
  target_compile_options(plinth_flags INTERFACE -Werror)
endif()
if(PLINTH_SANITIZE)
  set(_plinth_san -fsanitize=address,undefined,float-divide-by-zero -fno-sanitize-recover=all
                  -fno-omit-frame-pointer)
  target_compile_options(plinth_flags INTERFACE ${_plinth_san})
  target_link_options(plinth_flags INTERFACE ${_plinth_san})
endif()

add_library(plinth_options INTERFACE)
target_compile_features(plinth_options INTERFACE cxx_std_20)
target_link_libraries(plinth_options INTERFACE plinth_flags)
