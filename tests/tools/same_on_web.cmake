# Runs the native plinth and the web one (under node) with the same arguments; their standard
# output, standard error and exit status must be the same, byte for byte.
#   cmake -DNATIVE=plinth -DWEB=plinth.js "-DARGS=run;x.scenario" -P same_on_web.cmake
# Both are given the checkout's content, wherever the build folder is.
get_filename_component(content ${CMAKE_CURRENT_LIST_DIR}/../../content ABSOLUTE)
list(PREPEND ARGS --content ${content})
execute_process(COMMAND ${NATIVE} ${ARGS} RESULT_VARIABLE native_code OUTPUT_VARIABLE native_out
                ERROR_VARIABLE native_err)
execute_process(COMMAND ${WEB} ${ARGS} RESULT_VARIABLE web_code OUTPUT_VARIABLE web_out
                ERROR_VARIABLE web_err)
set(failed "")
foreach(what code out err)
  if(NOT "${native_${what}}" STREQUAL "${web_${what}}")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/web_differences)
    string(MAKE_C_IDENTIFIER "${ARGS}" stem)
    file(WRITE ${dir}/${stem}.native.${what} "${native_${what}}")
    file(WRITE ${dir}/${stem}.web.${what} "${web_${what}}")
    execute_process(COMMAND diff -u ${dir}/${stem}.native.${what} ${dir}/${stem}.web.${what})
    list(APPEND failed ${what})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "plinth ${ARGS}: the web build differs in: ${failed} (above)")
endif()
