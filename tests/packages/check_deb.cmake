# Checks a Debian package as one for the target's Debian ARCHITECTURE and its processor
# MACHINE: the package file DEB, or else the one packed from the build BUILD into WORK.
if(NOT DEB)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB DEB ${WORK}/*.deb)
  if(NOT result EQUAL 0 OR NOT DEB)
    message(FATAL_ERROR "no package made:\n${output}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/deb_checks.cmake)
check_deb(${DEB} ${ARCHITECTURE} ${MACHINE} ${LINTIAN})
