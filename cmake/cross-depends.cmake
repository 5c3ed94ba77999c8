# Read by cpack for a cross build's Debian package: its Depends, the least the program needs,
# as dpkg-shlibdeps finds them from the symbols it imports.
#
# The cross compiler's C library comes in a package (libc6-arm64-cross) with no symbols file,
# whose shlibs file asks for its own whole version (libc6 (>= 2.36)), more than the program
# needs. So the libraries of the C library that the program links are shown to dpkg-shlibdeps
# as the package libc6 being built beside it, with the symbols file that Debian's libc6 of
# that processor has: each symbol the library defines needs the glibc that brought it, the
# version its version node names (GLIBC_2.34: 2.34), or more where Debian's libc6 asks more
# of it (sysconf: 2.34), as this machine's own libc6 symbols file says. Other libraries (GCC's
# libgcc_s, which the program does not link) are left to their packages' symbols files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# Stops the packing with WHY.
function(torus_depends_fail why)
  message(FATAL_ERROR "torus: no Depends for ${CPACK_TORUS_PROGRAM}: ${why}")
endfunction()

# How long a tool here may take before it is held to hang: minutes, not a claim about speed.
set(torus_hang_seconds 600)

# Sets VARIABLE to what COMMAND... writes; stops the packing if it fails or hangs.
function(torus_depends_output variable)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
    RESULT_VARIABLE result TIMEOUT ${torus_hang_seconds})
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    torus_depends_fail("${command} failed (${result}): ${errors}")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

# Sets torus_raised to the symbols Debian's libc6 asks more of than their version node, each
# as name=version, from this machine's libc6 symbols file (" sysconf@GLIBC_2.2.5 2.34").
function(torus_read_raised_symbols)
  torus_depends_output(native dpkg --print-architecture)
  string(STRIP "${native}" native)
  torus_depends_output(symbols_file dpkg-query --control-path libc6:${native} symbols)
  string(STRIP "${symbols_file}" symbols_file)
  file(STRINGS "${symbols_file}" entries REGEX "^ [^ @]+@GLIBC_[0-9.]+ [0-9.]+$")
  set(raised "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^ ([^ @]+)@GLIBC_([0-9.]+) ([0-9.]+)$" entry "${entry}")
    if(CMAKE_MATCH_3 VERSION_GREATER CMAKE_MATCH_2)
      list(APPEND raised "${CMAKE_MATCH_1}=${CMAKE_MATCH_3}")
    endif()
  endforeach()
  set(torus_raised ${raised} PARENT_SCOPE)
endfunction()

# The symbols file's entries for LIBRARY (its path), appended to the variable ENTRIES: a
# line for each symbol it defines in a version node GLIBC_<version>, needing that version,
# or the more that torus_raised gives.
function(torus_library_symbols library entries)
  torus_depends_output(table ${CPACK_TORUS_READELF} -W --dyn-syms ${library})
  # A defined symbol's line ends in its section's number (or ABS, not UND) and its
  # name@version, or name@@version where the version is the default.
  string(REGEX MATCHALL " ([0-9]+|ABS) [^@ \n]+@@?GLIBC_[0-9.]+\n" defined "${table}")
  list(JOIN defined "" lines)
  string(REGEX REPLACE " ([0-9]+|ABS) ([^@ \n]+)@@?GLIBC_([0-9.]+)\n" " \\2@GLIBC_\\3 \\3\n"
    lines "${lines}")
  # Each version node is a symbol of its own (ABS GLIBC_2.17), which readelf prints without
  # a version and dpkg-shlibdeps of Debian 13 and later looks up as GLIBC_2.17@GLIBC_2.17:
  # it needs the version it names.
  string(REGEX MATCHALL " ABS GLIBC_[0-9.]+\n" nodes "${table}")
  list(JOIN nodes "" node_lines)
  string(REGEX REPLACE " ABS GLIBC_([0-9.]+)\n" " GLIBC_\\1@GLIBC_\\1 \\1\n" node_lines
    "${node_lines}")
  string(APPEND lines "${node_lines}")
  if(lines STREQUAL "")
    torus_depends_fail("${library} defines no GLIBC symbols")
  endif()
  # Each entry between two line ends, to be found whole.
  set(lines "\n${lines}")
  foreach(raise IN LISTS torus_raised)
    string(REGEX MATCH "^(.*)=(.*)$" raise "${raise}")
    set(name ${CMAKE_MATCH_1})
    set(version ${CMAKE_MATCH_2})
    string(REGEX MATCHALL "\n ${name}@GLIBC_[0-9.]+ " nodes "${lines}")
    foreach(node IN LISTS nodes)
      string(REGEX REPLACE "^.*@GLIBC_([0-9.]+) $" "\\1" node "${node}")
      if(version VERSION_GREATER node)
        string(REPLACE "\n ${name}@GLIBC_${node} ${node}\n" "\n ${name}@GLIBC_${node} ${version}\n"
          lines "${lines}")
      endif()
    endforeach()
  endforeach()
  string(SUBSTRING "${lines}" 1 -1 lines)
  set(${entries} "${${entries}}${lines}" PARENT_SCOPE)
endfunction()

# dpkg-shlibdeps reads the packages being built from debian/<package>: the program in
# debian/torus, the C library's libraries in debian/libc6, under the directory where the
# program finds them.
set(work ${CPACK_TORUS_PROGRAM}.depends)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian/torus/DEBIAN ${work}/debian/torus/usr/bin)
file(WRITE ${work}/debian/control "")
file(COPY_FILE ${CPACK_TORUS_PROGRAM} ${work}/debian/torus/usr/bin/torus)

torus_read_raised_symbols()
torus_depends_output(dynamic ${CPACK_TORUS_READELF} -W --dynamic ${CPACK_TORUS_PROGRAM})
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
set(symbols "")
foreach(library IN LISTS needed)
  string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" library "${library}")
  set(path ${CPACK_TORUS_TARGET_LIBRARIES}/${library})
  # A library of no cross package (x86-64's, this machine's own libc6) is dpkg-shlibdeps's
  # to find with its package's symbols file.
  execute_process(COMMAND dpkg-query --search ${path} OUTPUT_VARIABLE owner ERROR_QUIET
    TIMEOUT ${torus_hang_seconds})
  if(owner MATCHES "^libc6-[^ ]+-cross: ")
    string(APPEND symbols "${library} libc6 #MINVER#\n")
    torus_library_symbols(${path} symbols)
    file(COPY ${path} DESTINATION ${work}/debian/libc6${CPACK_TORUS_TARGET_LIBRARIES})
  endif()
endforeach()
if(symbols)
  file(WRITE ${work}/debian/libc6/DEBIAN/symbols "${symbols}")
endif()

execute_process(
  COMMAND dpkg-shlibdeps -O -l${CPACK_TORUS_TARGET_LIBRARIES} debian/torus/usr/bin/torus
  WORKING_DIRECTORY ${work} TIMEOUT ${torus_hang_seconds}
  OUTPUT_VARIABLE depends ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE_RECURSE ${work})
# A symbol found in no symbols file, or a library linked for nothing, is a Depends unproven.
if(NOT result EQUAL 0 OR NOT depends MATCHES "shlibs:Depends=" OR errors MATCHES "warning")
  torus_depends_fail("dpkg-shlibdeps (${result}): ${errors}")
endif()
string(REGEX REPLACE "^.*shlibs:Depends=" "" depends "${depends}")
string(STRIP "${depends}" depends)
# Other libraries' packages are named with the target's architecture as a qualifier
# (libgcc-s1:arm64), or for the cross build (libgcc-s1-riscv64-cross): in a package of that
# architecture, the dependency is on the plain name.
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
