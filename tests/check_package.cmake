# Packs the build as a Debian package, then does the same from a second, separate build of
# the same sources: the two packages must be byte for byte the same. Checks the package's
# fields and files, and that lintian finds nothing to report.
file(REMOVE_RECURSE ${WORK})

# Runs a command and stops the test with its output when it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}")
  endif()
endfunction()

# Packs the build in the given folder into WORK/NAME and sets NAME to the package's path.
function(pack build name)
  run(${CPACK} -G DEB --config ${build}/CPackConfig.cmake -B ${WORK}/${name})
  file(GLOB deb ${WORK}/${name}/torus_*.deb)
  set(${name} ${deb} PARENT_SCOPE)
endfunction()

pack(${BUILD} first)
run(${CMAKE} -S ${SOURCE} -B ${WORK}/again -DCMAKE_CXX_COMPILER=${COMPILER}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    -DBUILD_TESTING=OFF -DTORUS_BENCHMARKS=OFF)
run(${CMAKE} --build ${WORK}/again)
pack(${WORK}/again second)
execute_process(COMMAND ${CMAKE} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two builds of the same sources packed different bytes: ${first} ${second}")
endif()

execute_process(COMMAND dpkg-deb --field ${first} Package Section Architecture Depends
  OUTPUT_VARIABLE fields)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT fields MATCHES "Package: torus\nSection: misc\nArchitecture: ${architecture}\nDepends: libc6 \\(>= [0-9.]+\\)")
  message(FATAL_ERROR "unexpected control fields:\n${fields}")
endif()

execute_process(COMMAND dpkg-deb --contents ${first} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\\./usr/[^\n]*[^/]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
set(expected ./usr/bin/torus ./usr/share/doc/torus/changelog.gz ./usr/share/doc/torus/copyright
             ./usr/share/man/man6/torus.6.gz)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the package holds ${files}, not ${expected}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${first}
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE trouble)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "lintian (status ${result}):\n${report}${trouble}")
endif()
