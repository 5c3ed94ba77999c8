# Read by cpack for a cross build's Debian package: dpkg-shlibdeps finds the program's
# libraries among the target's, in the cross compiler's root, whose packages give them the
# target's architecture as a qualifier (libc6:arm64), or its name (libgcc-s1-riscv64-cross).
# In a package of that architecture the dependency is on the plain name.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(work ${CPACK_TORUS_PROGRAM}.depends)
  file(MAKE_DIRECTORY ${work}/debian)
  file(WRITE ${work}/debian/control "")
  execute_process(
    COMMAND dpkg-shlibdeps -O -l${CPACK_TORUS_TARGET_LIBRARIES} ${CPACK_TORUS_PROGRAM}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE depends ERROR_VARIABLE errors RESULT_VARIABLE result)
  file(REMOVE_RECURSE ${work})
  if(NOT result EQUAL 0 OR NOT depends MATCHES "shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${CPACK_TORUS_PROGRAM}: ${errors}")
  endif()
  string(REGEX REPLACE "^.*shlibs:Depends=" "" depends "${depends}")
  string(STRIP "${depends}" depends)
  string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
  # The cross compiler's own copies of its runtime libraries (libgcc_s, which riscv64
  # programs need) come from packages named for the cross build: on the target, the package
  # is the plain one.
  string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
