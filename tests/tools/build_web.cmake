# Configures and builds the web preset (build/web) for the web checks: plinth for node and the
# site for the browser. The build takes at most JOBS jobs, else the number the caller gave in
# CMAKE_BUILD_PARALLEL_LEVEL or CTEST_PARALLEL_LEVEL, else the build tool's own choice.
#   cmake -DSOURCE=<project folder> [-DJOBS=N] -P build_web.cmake
set(jobs "${JOBS}")
foreach(variable CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL)
  if(NOT jobs AND NOT "$ENV{${variable}}" STREQUAL "")
    set(jobs "$ENV{${variable}}")
  endif()
endforeach()
set(build --build --preset web --target plinth web_site fuzz_seed_runners)
if(jobs)
  list(APPEND build --parallel ${jobs})
endif()
foreach(step "--preset;web" "${build}")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cmake ${step} failed (${code})")
  endif()
endforeach()
