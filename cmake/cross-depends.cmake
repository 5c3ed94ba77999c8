# Read by cpack for a cross build's Debian package: its Depends, the least the program needs,
# from cmake/debian_depends.py. dpkg-shlibdeps cannot give them: the cross compiler's C library
# comes in a package (libc6-arm64-cross) with no symbols file, whose shlibs file asks for its
# own whole version (libc6 (>= 2.36)), more than the program needs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# Ten minutes before it is held to hang: not a claim about speed.
execute_process(COMMAND "${CPACK_TORUS_PYTHON}" "${CPACK_TORUS_DEBIAN_DEPENDS}" "${CPACK_TORUS_PROGRAM}"
  OUTPUT_VARIABLE depends ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 600
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR depends STREQUAL "")
  message(FATAL_ERROR "torus: no Depends for ${CPACK_TORUS_PROGRAM} (${result}): ${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
