# Warning and sanitizer flags shared by every plinth target.
add_library(plinth_options INTERFACE)
target_compile_features(plinth_options INTERFACE cxx_std_20)
target_compile_options(plinth_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(PLINTH_WARNINGS_AS_ERRORS)
  target_compile_options(plinth_options INTERFACE -Werror)
endif()
if(PLINTH_SANITIZE)
  set(_plinth_san -fsanitize=address,undefined,float-divide-by-zero -fno-sanitize-recover=all
                  -fno-omit-frame-pointer)
  target_compile_options(plinth_options INTERFACE ${_plinth_san})
  target_link_options(plinth_options INTERFACE ${_plinth_san})
endif()
