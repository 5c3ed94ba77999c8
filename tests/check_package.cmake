# Packs the build as a Debian package, then does the same from a second, separate build of
# the same sources: the two packages must be byte for byte the same. Then checks the package
# as one for this machine's architecture and its processor MACHINE.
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

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
  OUTPUT_STRIP_TRAILING_WHITESPACE)
include(${CMAKE_CURRENT_LIST_DIR}/deb_checks.cmake)
check_deb(${first} ${architecture} ${MACHINE} ${LINTIAN})
