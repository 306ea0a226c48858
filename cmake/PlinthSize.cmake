# The web build compiles for size the layers that run when something loads or is touched, not
# in every frame's hot loops: the app's module is the largest part of a phone's first download.
# The engine's core and playback (every frame's updates and track sampling) keep the speed
# options. Natively nothing changes.
function(plinth_compile_for_size)
  if(EMSCRIPTEN)
    foreach(t ${ARGN})
      target_compile_options(${t} PRIVATE -Os)
    endforeach()
  endif()
endfunction()

# And at -O3 those whose work is heavy arithmetic every frame they run (the localiser).
function(plinth_compile_for_speed)
  if(EMSCRIPTEN)
    foreach(t ${ARGN})
      target_compile_options(${t} PRIVATE -O3)
    endforeach()
  endif()
endfunction()
