# Runs a fuzz target's seed runner natively and in the web build (under node) over the same
# seeds: each must accept or refuse every seed alike (the standard output, one verdict a line)
# and end alike, without a trap. The reasons (the standard error) may word sizes differently
# where sizes are 32 bits, so they are shown, not compared.
#   cmake -DNATIVE=seeds_font -DWEB=seeds_font.js -DSEEDS=corpus/font -P same_verdicts_on_web.cmake
foreach(side NATIVE WEB)
  execute_process(COMMAND ${${side}} ${SEEDS} RESULT_VARIABLE ${side}_code
                  OUTPUT_VARIABLE ${side}_out ERROR_VARIABLE ${side}_err)
endforeach()
if(NOT NATIVE_code STREQUAL WEB_code OR NOT NATIVE_out STREQUAL WEB_out)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/web_differences)
  get_filename_component(stem ${SEEDS} NAME)
  file(WRITE ${dir}/seeds_${stem}.native "${NATIVE_out}exit ${NATIVE_code}\n${NATIVE_err}")
  file(WRITE ${dir}/seeds_${stem}.web "${WEB_out}exit ${WEB_code}\n${WEB_err}")
  execute_process(COMMAND diff -u ${dir}/seeds_${stem}.native ${dir}/seeds_${stem}.web)
  message(FATAL_ERROR "the seeds of ${SEEDS}: the web build's verdicts differ (above)")
endif()
if(NOT NATIVE_code EQUAL 0)
  message(FATAL_ERROR "the seeds of ${SEEDS}: exit ${NATIVE_code} on both\n${NATIVE_err}")
endif()
string(REGEX MATCHALL "\n" lines "${NATIVE_out}")
list(LENGTH lines count)
message(STATUS "${count} seeds of ${SEEDS}, the same verdict on both")
