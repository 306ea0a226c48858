# Runs plinth and checks its exit status; optionally runs it twice and compares the outputs
# byte for byte, or compares the output with a file.
#   cmake -DPLINTH=... -DARGS="run;x.scenario" -DEXPECT=0 [-DTWICE=1] [-DMATCHES=file]
#         [-DEXPECT_ERROR_IN=file] [-DDIFFERS_WITH="--seed;7"] [-DIN_ORDER="a;b"]
#         [-DGOLDEN=file -DACTUAL=file]
#         -P run_plinth.cmake
execute_process(COMMAND ${PLINTH} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL EXPECT)
  message(FATAL_ERROR "plinth ${ARGS}: exit status ${code}, expected ${EXPECT}\n${out}\n${err}")
endif()
# The message expected on stderr: the first line of a file, after "# expect: ".
if(EXPECT_ERROR_IN)
  file(READ ${EXPECT_ERROR_IN} head LIMIT 1000)
  string(REGEX MATCH "^# expect: ([^\n]*)" matched "${head}")
  set(wanted "${CMAKE_MATCH_1}")
  string(FIND "${err}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "plinth ${ARGS}: stderr lacks\n  ${wanted}\nit says:\n${err}")
  endif()
endif()
if(TWICE)
  execute_process(COMMAND ${PLINTH} ${ARGS} RESULT_VARIABLE code2 OUTPUT_VARIABLE out2
                  ERROR_VARIABLE err2)
  if(NOT out STREQUAL out2 OR NOT code EQUAL code2)
    message(FATAL_ERROR "plinth ${ARGS}: two runs gave different transcripts")
  endif()
endif()
# Another seed must give another transcript (the random choice of clips).
if(DIFFERS_WITH)
  execute_process(COMMAND ${PLINTH} ${DIFFERS_WITH} OUTPUT_VARIABLE other ERROR_VARIABLE err3)
  if(out STREQUAL other)
    message(FATAL_ERROR "plinth ${ARGS} and plinth ${DIFFERS_WITH} gave the same transcript")
  endif()
endif()
# Texts the output must hold in this order (a list).
if(IN_ORDER)
  set(rest "${out}")
  foreach(wanted IN LISTS IN_ORDER)
    string(FIND "${rest}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "plinth ${ARGS}: the output lacks \"${wanted}\" where it should come")
    endif()
    string(LENGTH "${wanted}" n)
    math(EXPR at "${at} + ${n}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endif()
if(MATCHES)
  file(READ ${MATCHES} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "plinth ${ARGS}: the output differs from ${MATCHES}; "
                        "regenerate it with: plinth ${ARGS} > ${MATCHES}")
  endif()
endif()
# A golden transcript: byte for byte, with the difference shown and the actual output kept.
if(GOLDEN)
  file(READ ${GOLDEN} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${ACTUAL} "${out}")
    # The difference goes to the test's output as diff prints it.
    execute_process(COMMAND diff -u ${GOLDEN} ${ACTUAL})
    message(FATAL_ERROR "plinth ${ARGS}: the transcript differs from ${GOLDEN} (above; the "
                        "actual output is in ${ACTUAL}). If the change is intended, run "
                        "scripts/update-golden and review the diff.")
  endif()
endif()
