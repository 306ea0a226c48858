# Makes the figure in Blender and exports it anew (tests/loader/blender/make_figure.py), then
# checks that plinth plays the fresh export as Blender evaluated it.
#   -DBLENDER=... -DSCRIPT=... -DOUT=folder -DTESTS=loader_tests
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${BLENDER} -b --factory-startup --python ${SCRIPT} -- ${OUT}/figure.glb
                        ${OUT}/figure.json
                RESULT_VARIABLE made OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT made EQUAL 0 OR NOT EXISTS ${OUT}/figure.glb OR NOT EXISTS ${OUT}/figure.json)
  message(FATAL_ERROR "Blender did not make the figure (${made}):\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env PLINTH_BLENDER_FIGURE=${OUT} ${TESTS}
                        --gtest_filter=BlenderFigure.*
                RESULT_VARIABLE played OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT played EQUAL 0)
  message(FATAL_ERROR "plinth does not play Blender's fresh export as Blender does:\n${out}")
endif()
