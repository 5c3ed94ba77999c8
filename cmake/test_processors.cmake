# The tests run side by side on as many processors as this machine lets them use (nproc,
# which heeds taskset): the test presets read the count from processors.json in the build,
# and every test takes one of them, so that a two-core machine runs two tests at a time, but
# a test that runs jobs side by side (a build's compilers, emulated programs), which takes
# as many as it runs.
execute_process(COMMAND nproc OUTPUT_VARIABLE torus_processor_count
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_nproc ERROR_QUIET)
if(no_nproc)
  cmake_host_system_information(RESULT torus_processor_count QUERY NUMBER_OF_LOGICAL_CORES)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/processors.json "{\"version\": {\"major\": 1, \"minor\": 0}, \
\"local\": [{\"processors\": [{\"id\": \"all\", \"slots\": ${torus_processor_count}}]}]}\n")

# What a test found by gtest_discover_tests takes, among its PROPERTIES.
set(TORUS_ONE_PROCESSOR RESOURCE_GROUPS processors:1)

# TEST runs up to COUNT jobs at once: it takes that many processors, or every one there is
# where there are fewer. CTest tells the test how many it got, in its environment
# (CTEST_RESOURCE_GROUP_0_PROCESSORS, "id:all,slots:N"), and the test runs that many jobs:
# tests/harness/processors_given.py reads it for a Python test. PROCESSORS counts the same
# where CTest runs without the presets' resource file; the test, told nothing, then runs one.
function(torus_test_takes_processors test count)
  if(count GREATER torus_processor_count)
    set(count ${torus_processor_count})
  endif()
  set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS processors:${count} PROCESSORS ${count})
endfunction()

# Every test added so far in the calling directory that has not said how many processors it
# takes takes one.
function(torus_tests_take_a_processor)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(NOT groups)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS processors:1)
    endif()
  endforeach()
endfunction()
