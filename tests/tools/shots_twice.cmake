# Runs plinth with --shots twice and once without, and checks that the pictures are the same
# bytes both times, that the transcript is the same with pictures and without, and that the
# storyboard is written beside them.
#   cmake -DPLINTH=... -DSCENARIO=file -DOUT=folder -DSHOTS="a;b" -P shots_twice.cmake
file(REMOVE_RECURSE ${OUT})
get_filename_component(content ${CMAKE_CURRENT_LIST_DIR}/../../content ABSOLUTE)
foreach(run first second)
  execute_process(COMMAND ${PLINTH} --content ${content} run ${SCENARIO} --shots ${OUT}/${run}
                  RESULT_VARIABLE code OUTPUT_VARIABLE transcript_${run} ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "plinth run ${SCENARIO} --shots: exit status ${code}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${PLINTH} --content ${content} run ${SCENARIO} RESULT_VARIABLE code
                OUTPUT_VARIABLE plain)
if(NOT transcript_first STREQUAL plain)
  message(FATAL_ERROR "the transcript differs with --shots and without")
endif()
foreach(name ${SHOTS} contact.sheet)
  foreach(run first second)
    if(NOT EXISTS ${OUT}/${run}/${name}.png)
      message(FATAL_ERROR "${OUT}/${run}/${name}.png was not written")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${name}.png
                          ${OUT}/second/${name}.png RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${name}.png differs between two runs of the same scenario")
  endif()
endforeach()
file(READ ${OUT}/first/index.html page)
foreach(name ${SHOTS})
  string(FIND "${page}" "src=\"${name}.png\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "index.html does not show ${name}.png")
  endif()
endforeach()
