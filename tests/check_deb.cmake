# Packs a cross build (BUILD) into its Debian package and checks it as a package for the
# target's Debian ARCHITECTURE and its processor MACHINE.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs ${WORK}/*.deb)
if(NOT result EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "no package made:\n${output}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/deb_checks.cmake)
check_deb(${debs} ${ARCHITECTURE} ${MACHINE} ${LINTIAN})
