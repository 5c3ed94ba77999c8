# What every torus Debian package must be, whatever processor it is for.

# Checks the package file DEB for the Debian ARCHITECTURE: named and labelled for it,
# section misc, depending on the C library (and on riscv64 GCC's runtime library, which its
# programs call) by their plain names, holding the program,
# stripped and built for the processor MACHINE (as `file` names it), and its documents, and
# clean to lintian.
function(check_deb deb architecture machine lintian)
  cmake_path(GET deb FILENAME name)
  execute_process(COMMAND dpkg-deb --field ${deb} Package Version Section Architecture Depends
    OUTPUT_VARIABLE fields)
  message(STATUS "${name}:\n${fields}")
  string(REGEX MATCH "^Package: torus\nVersion: ([^\n]+)\nSection: misc\nArchitecture: ${architecture}\nDepends: libc6 \\(>= [0-9.]+\\)(, libgcc-s1 \\(>= [0-9.]+\\))?\n$"
    proper "${fields}")
  if(NOT proper OR NOT name STREQUAL "torus_${CMAKE_MATCH_1}_${architecture}.deb")
    message(FATAL_ERROR "${name} is not the torus package for ${architecture}:\n${fields}")
  endif()

  execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE listing)
  string(REGEX MATCHALL "\\./usr/[^\n]*[^/]\n" files "${listing}")
  string(REPLACE "\n" "" files "${files}")
  set(expected ./usr/bin/torus ./usr/share/doc/torus/changelog.gz ./usr/share/doc/torus/copyright
               ./usr/share/man/man6/torus.6.gz)
  if(NOT files STREQUAL expected)
    message(FATAL_ERROR "the package holds ${files}, not ${expected}")
  endif()

  set(root ${deb}.contents)
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND dpkg-deb --extract ${deb} ${root})
  execute_process(COMMAND file -b ${root}/usr/bin/torus OUTPUT_VARIABLE kind)
  if(NOT kind MATCHES "ELF .*${machine}.*, stripped")
    message(FATAL_ERROR "usr/bin/torus is not a stripped ${machine} program: ${kind}")
  endif()

  execute_process(COMMAND ${lintian} --fail-on error,warning ${deb}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE trouble)
  if(NOT result EQUAL 0 OR NOT report STREQUAL "")
    message(FATAL_ERROR "lintian (status ${result}):\n${report}${trouble}")
  endif()
endfunction()
