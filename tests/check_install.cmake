# Installs the build into a fresh prefix and checks what lands there: the program in bin/,
# its manual page in section 6, and that the page renders with no warning.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
foreach(file IN ITEMS bin/torus share/man/man6/torus.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND groff -man -ww -z ${PREFIX}/share/man/man6/torus.6
  RESULT_VARIABLE result ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly:\n${warnings}")
endif()
execute_process(COMMAND man -l ${PREFIX}/share/man/man6/torus.6
  RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "torus - a shaded torus")
  message(FATAL_ERROR "man cannot show the page:\n${warnings}")
endif()
