# Install rules and packages: a Debian package on Linux, a zip on Windows.
include(GNUInstallDirs)

# The version the packages and the manual page carry: the one the release names
# (scripts/release --snapshot), or else the source's (a snapshot's where its source archive
# names one), read again at each configure, so that a build folder follows a new version.
set(TORUS_RELEASE_VERSION "" CACHE STRING
  "The packages' version, a snapshot's such as 1.0.1~git20261215.672f16a; empty: the source's")
if(NOT TORUS_RELEASE_VERSION)
  set(TORUS_RELEASE_VERSION ${TORUS_SOURCE_VERSION})
endif()

# The archives (the Windows zip, a static program's tar.gz) are packed by CPack from these
# install rules, a component each for the program and its texts, in a folder named as the
# archive. CPack takes each member's time from SOURCE_DATE_EPOCH, makes root its owner, takes
# its mode from the install rule (0755 a program, 0644 a text) and lists the members sorted by
# name, so the same files give the same bytes. What it does not do: put the folder itself in
# as a member (unpacking makes it all the same).
include(cmake/notices.cmake)
if(WIN32)
  # The zip holds the program, how to run it, the licence and the notices of what is linked
  # in, side by side, the texts with Windows' line ends (CR LF).
  install(TARGETS torus RUNTIME DESTINATION . COMPONENT program)
  configure_file(doc/windows-readme.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  torus_notices(windows ${TORUS_RELEASE_VERSION} OUTPUT NOTICE.txt)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_BINARY_DIR}/NOTICE.txt DESTINATION . COMPONENT texts)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME torus-${TORUS_RELEASE_VERSION}-windows-x86_64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
else()
  # The manual page and the changelog go in compressed, as Debian keeps them; gzip -n leaves
  # out the name and time, so that the same sources always give the same bytes. Without
  # gzip they go in as they are.
  # The manual page's header names the packages' version.
  file(READ doc/torus.6 manual_page)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/torus.6)
  string(REGEX REPLACE "^(\\.TH TORUS 6 [^ ]+ )\"torus [^\"]*\""
    "\\1\"torus ${TORUS_RELEASE_VERSION}\"" manual_page "${manual_page}")
  set(written "")
  if(EXISTS ${PROJECT_BINARY_DIR}/page/torus.6)
    file(READ ${PROJECT_BINARY_DIR}/page/torus.6 written)
  endif()
  if(NOT written STREQUAL manual_page)
    file(WRITE ${PROJECT_BINARY_DIR}/page/torus.6 "${manual_page}")
  endif()
  # So does the changelog's top heading, as Debian expects of a package's changelog.
  file(READ doc/changelog changelog_text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/changelog)
  string(REGEX REPLACE "^torus \\([^)]*\\)" "torus (${TORUS_RELEASE_VERSION})" changelog_text
    "${changelog_text}")
  set(written "")
  if(EXISTS ${PROJECT_BINARY_DIR}/page/changelog)
    file(READ ${PROJECT_BINARY_DIR}/page/changelog written)
  endif()
  if(NOT written STREQUAL changelog_text)
    file(WRITE ${PROJECT_BINARY_DIR}/page/changelog "${changelog_text}")
  endif()
  find_program(TORUS_GZIP gzip)
  set(documents "")
  foreach(document IN ITEMS page/torus.6 page/changelog)
    cmake_path(ABSOLUTE_PATH document BASE_DIRECTORY ${PROJECT_BINARY_DIR})
    cmake_path(GET document FILENAME name)
    if(TORUS_GZIP)
      add_custom_command(OUTPUT ${name}.gz
        COMMAND ${TORUS_GZIP} -9nc ${document} > ${name}.gz
        DEPENDS ${document} VERBATIM)
      list(APPEND documents ${PROJECT_BINARY_DIR}/${name}.gz)
    else()
      list(APPEND documents ${document})
    endif()
  endforeach()
  if(TORUS_GZIP)
    add_custom_target(torus_documents ALL DEPENDS ${documents})
  else()
    message(STATUS "torus: gzip not found: the manual page and changelog are installed uncompressed")
  endif()
  list(GET documents 0 page)
  list(GET documents 1 changelog)

  # Debian's machine-readable copyright file, with the licence's own text.
  file(READ LICENSE licence)
  string(REGEX REPLACE "\n+$" "" licence "${licence}")
  string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: torus

Files: *
Copyright: 2026 The torus authors
License: Expat
 ${licence}
")

  if(TORUS_STATIC)
    # A static program's archive: the program, its manual page, README, NOTICE, licence and
    # changelog, side by side; README and NOTICE are written for the program as linked.
    include(${PROJECT_SOURCE_DIR}/cmake/processors.cmake)
    torus_processor_of_machine(${CMAKE_SYSTEM_PROCESSOR})
    install(TARGETS torus RUNTIME DESTINATION . COMPONENT program)
    torus_notices(static ${TORUS_RELEASE_VERSION} OUTPUT README NOTICE
      ARGUMENTS --processor ${torus_release})
    install(FILES ${PROJECT_BINARY_DIR}/page/torus.6 ${PROJECT_BINARY_DIR}/page/changelog
                  ${PROJECT_BINARY_DIR}/README ${PROJECT_BINARY_DIR}/NOTICE
                  ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT texts)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME torus-${TORUS_RELEASE_VERSION}-linux-${torus_release})
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  else()
    # The package's files, one component: CPack installs that component into its own staging
    # folder, and so writes its list of what it installed to install_manifest_package.txt. The
    # user's own `cmake --install`, of every component, keeps install_manifest.txt, which
    # `uninstall` reads: a `cpack` neither overwrites it (an `uninstall` then would remove the
    # files of an installed package) nor fails on it where `sudo cmake --install` left it
    # owned by root.
    install(TARGETS torus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT package)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT package)
    install(FILES ${PROJECT_BINARY_DIR}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR}
            COMPONENT package)
    set(CPACK_GENERATOR DEB)
    set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")
  endif()
endif()
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)

# Undoes an install: every file the last `cmake --install` of this build put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

set(CPACK_PACKAGE_NAME torus)
set(CPACK_PACKAGE_VERSION ${TORUS_RELEASE_VERSION})
set(CPACK_PACKAGE_CONTACT "The torus authors <torus@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shaded torus turning on the console")
set(CPACK_PACKAGE_DESCRIPTION "torus draws a solid torus turning about two axes as 80 by 22 characters of
text, shaded by how it faces the light, one frame a second, ringing the
terminal bell after each, until interrupted. Every frame is exact: every
build, on every processor, draws the same frames byte for byte.
.
It needs a terminal that interprets the ECMA-48 control sequences erase in
display and cursor position, at least 80 columns by 24 lines. It sets the
terminal's colours to light green on black and leaves them so when it ends;
it writes no files and changes nothing else.")
if(NOT WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/processors.cmake)
  torus_preset_of_machine(${CMAKE_SYSTEM_PROCESSOR})
endif()
if(NOT WIN32 AND torus_preset)
  # What the program needs of its processor; where the package's Debian architecture admits
  # processors the program cannot run on, the package refuses to install on them and says so.
  torus_processor(${torus_preset})
  torus_processor_needs(${torus_release})
  set(refusal "")
  if(torus_debian STREQUAL "i386")
    # Debian's i386 runs on processors without SSE2, which the build computes with. Debian's
    # own packages that need it pre-depend on sse2-support (of the isa-support packages),
    # whose preinst refuses to install on a processor without it.
    set(CPACK_DEBIAN_PACKAGE_PREDEPENDS sse2-support)
    set(refusal "It pre-depends on sse2-support, which refuses to install on a processor without SSE2.")
  elseif(torus_debian STREQUAL "armhf")
    # Debian's armhf is ARMv7, but Raspberry Pi OS calls its ARMv6 system armhf too, and
    # Debian has no package that refuses ARMv6: the package's own preinst does.
    configure_file(cmake/debian/armhf-preinst ${PROJECT_BINARY_DIR}/debian/preinst @ONLY)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/preinst)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    set(refusal "It refuses to install on an ARMv6 processor or older, whose system may call itself armhf too, and names the armv5te program that runs there.")
  endif()
  # The sentences as a paragraph of the description, filled to 76 columns.
  string(REGEX MATCHALL "[^ ]+" words "${torus_needs} ${refusal}")
  set(paragraph "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" width)
    if(line AND width GREATER 76)
      string(APPEND paragraph "${line}\n")
      set(line "${word}")
    elseif(line)
      string(APPEND line " ${word}")
    else()
      set(line "${word}")
    endif()
  endforeach()
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n.\n${paragraph}${line}")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# A toy to watch rather than a game to play, so its place is /usr/bin, where every user's
# and root's PATH finds it, and its section is misc; its manual page stays in section 6,
# games and demos.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND NOT WIN32)
  # A cross build's package is for the target's Debian architecture, and its Depends come
  # from its program, read by cmake/debian_depends.py (through cmake/cross-depends.cmake).
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  find_program(CPACK_TORUS_PYTHON python3)
  set(CPACK_TORUS_PROGRAM ${PROJECT_BINARY_DIR}/torus)
  set(CPACK_TORUS_DEBIAN_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian_depends.py)
  set(CPACK_TORUS_CROSS_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/cross-depends.cmake)
endif()

# Packing takes its time stamps from the last commit, as reproducible builds do, unless
# SOURCE_DATE_EPOCH is set already.
configure_file(cmake/cpack_project.cmake.in cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project.cmake)

include(CPack)
