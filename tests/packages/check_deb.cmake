# Checks a Debian package with check_deb.py, for a caller that runs CMake scripts: the package
# file DEB for the Debian ARCHITECTURE and its processor MACHINE, with LINTIAN.
execute_process(COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_deb.py --deb ${DEB}
                        --architecture ${ARCHITECTURE} --machine ${MACHINE} --lintian ${LINTIAN}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${DEB} is not a proper torus package for ${ARCHITECTURE}")
endif()
