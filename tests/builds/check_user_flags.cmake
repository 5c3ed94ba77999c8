# Configures a build of SOURCE in WORK with the user's flags FLAGS in the cache variable
# VARIABLE, with TOOLCHAIN for the processor PROCESSOR if given, else with COMPILER. A flag that would change the frames
# must be refused there, the message naming it (REFUSAL, a regular expression); flags the
# build accepts must leave the stream as it is: the stream digest built with them (run
# through RUN, a '|'-joined emulator command, if given) must print REFERENCE's digests
# through FRAMES.
file(REMOVE_RECURSE ${WORK})
set(arguments -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=Release "-D${VARIABLE}=${FLAGS}"
              -DTORUS_CROSS_CHECKS=OFF -DTORUS_BENCHMARKS=OFF -DTORUS_ALL_TESTS=OFF)
if(TOOLCHAIN)
  list(APPEND arguments --toolchain ${TOOLCHAIN} -DTORUS_PROCESSOR=${PROCESSOR})
else()
  list(APPEND arguments -DCMAKE_CXX_COMPILER=${COMPILER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE result)
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(NOT result EQUAL 0)
  if(NOT output MATCHES "${REFUSAL}")
    message(FATAL_ERROR "configure failed without refusing ${FLAGS} by name:\n${output}")
  endif()
  string(REGEX MATCH "\\(message\\): (.*) Call Stack" refusal "${output}")
  message(STATUS "${FLAGS} in ${VARIABLE}: refused: ${CMAKE_MATCH_1}")
  return()
endif()

message(STATUS "${FLAGS} in ${VARIABLE}: accepted; the stream must not change")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target torus_stream_digest
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build with ${FLAGS} failed:\n${output}")
endif()
set(built ${WORK}/tests/torus_stream_digest)
if(RUN)
  set(built "${RUN}|${built}")
endif()
set(TOOLS "${REFERENCE};${built}")
include(${CMAKE_CURRENT_LIST_DIR}/../streams/compare_streams.cmake)
