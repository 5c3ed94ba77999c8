# Packs a cross build (BUILD) into its Debian package and checks it: named for the target's
# Debian ARCHITECTURE, which its control file gives too, depending on the C library by its
# plain name, holding the program, stripped and built for the target's MACHINE, and the
# same documents as the native package, and clean to lintian.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs ${WORK}/*.deb)
if(NOT result EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "no package made:\n${output}")
endif()
cmake_path(GET debs FILENAME name)

function(field name variable)
  execute_process(COMMAND dpkg-deb --field ${debs} ${name} OUTPUT_VARIABLE value
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  message(STATUS "${name}: ${value}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
field(Package package)
field(Version version)
field(Architecture architecture)
field(Depends depends)
if(NOT package STREQUAL "torus" OR NOT architecture STREQUAL ARCHITECTURE
   OR NOT name STREQUAL "torus_${version}_${ARCHITECTURE}.deb")
  message(FATAL_ERROR "${name} is not the torus package for ${ARCHITECTURE}")
endif()
if(NOT depends MATCHES "^libc6 \\(>= [0-9.]+\\)$")
  message(FATAL_ERROR "Depends should be the C library alone, unqualified: ${depends}")
endif()

execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
set(expected ./usr/bin/torus ./usr/share/doc/torus/changelog.gz ./usr/share/doc/torus/copyright
             ./usr/share/man/man6/torus.6.gz)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the package holds ${files}, not ${expected}")
endif()
execute_process(COMMAND dpkg-deb --extract ${debs} ${WORK}/root)
execute_process(COMMAND file -b ${WORK}/root/usr/bin/torus OUTPUT_VARIABLE kind)
message(STATUS "usr/bin/torus: ${kind}")
if(NOT kind MATCHES "ELF .*${MACHINE}.*, stripped")
  message(FATAL_ERROR "usr/bin/torus is not a stripped ${MACHINE} program: ${kind}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${debs}
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE trouble)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "lintian (status ${result}):\n${report}${trouble}")
endif()
