# The tests run side by side on as many processors as this machine lets them use (nproc,
# which heeds taskset): the test presets read the count from processors.json in the build,
# and every test takes one of them, so that a two-core machine runs two tests at a time.
execute_process(COMMAND nproc OUTPUT_VARIABLE torus_processor_count
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_nproc ERROR_QUIET)
if(no_nproc)
  cmake_host_system_information(RESULT torus_processor_count QUERY NUMBER_OF_LOGICAL_CORES)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/processors.json "{\"version\": {\"major\": 1, \"minor\": 0}, \
\"local\": [{\"processors\": [{\"id\": \"all\", \"slots\": ${torus_processor_count}}]}]}\n")

# What a test found by gtest_discover_tests takes, among its PROPERTIES.
set(TORUS_ONE_PROCESSOR RESOURCE_GROUPS processors:1)

# Every test added so far in the calling directory takes a processor, but those that say
# already how many they take.
function(torus_tests_take_a_processor)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} RESOURCE_GROUPS taken)
    if(NOT taken)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS processors:1)
    endif()
  endforeach()
endfunction()
