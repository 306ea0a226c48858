# Configures and builds the web preset (build/web) for the web checks: plinth for node and the
# site for the browser.
#   cmake -DSOURCE=<project folder> -P build_web.cmake
foreach(step "--preset;web" "--build;--preset;web;--target;plinth;web_site")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cmake ${step} failed (${code})")
  endif()
endforeach()
