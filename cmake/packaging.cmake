# Install rules and packages: a Debian package on Linux, a zip on Windows.
include(GNUInstallDirs)

if(WIN32)
  # The zip holds the program and how to run it, side by side.
  install(TARGETS torus RUNTIME DESTINATION .)
  install(FILES doc/windows-readme.txt DESTINATION . RENAME README.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS torus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/torus.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME torus)
set(CPACK_PACKAGE_CONTACT "torus developers <torus@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shaded torus turning on the console")
set(CPACK_PACKAGE_DESCRIPTION "torus draws a solid torus turning about two axes as 80 by 22 characters of
text, shaded by how it faces the light, one frame a second, ringing the
terminal bell after each, until interrupted. It needs a terminal that
understands ECMA-48 control sequences, at least 80 columns by 24 lines.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
