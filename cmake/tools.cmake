# The programs that tests run beside the build. Where one is missing, the tests that need it
# are left out, and a test named after the tool says so and which package brings it: it is
# skipped, or it fails where every test is meant to run.

# Sets VAR to the tool's path; where there is none, registers the test that reports it.
function(torus_find_tool var tool package purpose)
  find_program(${var} ${tool})
  if(NOT ${var})
    torus_missing_tool(${tool} "${package}" "${purpose}")
  endif()
endfunction()

# Registers the test that reports a missing tool, once.
function(torus_missing_tool tool package purpose)
  set(text "${tool} not found: ${purpose} not tested; install the package ${package}")
  message(STATUS "torus: ${text}")
  if(NOT TEST missing:${tool})
    add_test(NAME missing:${tool}
      COMMAND ${CMAKE_COMMAND} "-DTEXT=${text}" -DFAIL=${TORUS_ALL_TESTS}
              -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake)
    set_tests_properties(missing:${tool} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
  endif()
endfunction()
