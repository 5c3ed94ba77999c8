# Installs the build into a fresh prefix and checks what lands there: the program in bin/,
# its manual page in section 6, the licence and changelog, and that the page renders with no
# warning, from its source and installed (where groff and man are at hand: their absence is reported by a test of its own).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
set(page ${PREFIX}/share/man/man6/torus.6.gz)
foreach(file IN ITEMS bin/torus share/man/man6/torus.6.gz share/doc/torus/copyright
                      share/doc/torus/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE_SOURCE}
    RESULT_VARIABLE result ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff: the manual page does not render cleanly (status ${result}):\n${warnings}")
  endif()
endif()
if(MAN)
  execute_process(COMMAND ${MAN} -l ${page}
    RESULT_VARIABLE result OUTPUT_VARIABLE shown ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR NOT shown MATCHES "torus - a shaded torus")
    message(FATAL_ERROR "man cannot show the page (status ${result}):\n${warnings}")
  endif()
endif()
