# The programs that tests run beside the build. Where one is missing, the tests that need it
# are left out, and a test named after the tool says so and which package brings it: it is
# skipped, or it fails where every test is meant to run, unless this system's release has
# no such package at all, when it is skipped saying so.

# Sets VAR to ON when apt knows this release's packages and has none of that name to
# install; OFF where it cannot tell (no apt, or no package lists).
function(torus_release_lacks var package)
  set(${var} OFF PARENT_SCOPE)
  find_program(TORUS_APT_CACHE apt-cache)
  if(NOT TORUS_APT_CACHE)
    return()
  endif()
  execute_process(COMMAND ${TORUS_APT_CACHE} policy OUTPUT_VARIABLE sources ERROR_QUIET)
  if(NOT sources MATCHES " Packages\n")
    return()
  endif()
  execute_process(COMMAND ${TORUS_APT_CACHE} policy ${package} OUTPUT_VARIABLE policy ERROR_QUIET)
  if(NOT policy MATCHES "Candidate: [^(]")
    set(${var} ON PARENT_SCOPE)
  endif()
endfunction()

# Sets VAR to the tool's path; where there is none, registers the test that reports it.
function(torus_find_tool var tool package purpose)
  find_program(${var} ${tool})
  if(NOT ${var})
    torus_missing_tool(${tool} "${package}" "${purpose}")
  endif()
endfunction()

# Registers the test that reports a missing tool, once. PACKAGE names the package first,
# perhaps followed by words on which release of it.
function(torus_missing_tool tool package purpose)
  string(REGEX MATCH "^[^ ]+" package_name "${package}")
  torus_release_lacks(lacking ${package_name})
  if(lacking)
    set(text "${tool} not found: ${purpose} not tested; this release has no package ${package}")
    set(fail OFF)
  else()
    set(text "${tool} not found: ${purpose} not tested; install the package ${package}")
    set(fail ${TORUS_ALL_TESTS})
  endif()
  message(STATUS "torus: ${text}")
  if(NOT TEST missing:${tool})
    add_test(NAME missing:${tool}
      COMMAND ${CMAKE_COMMAND} "-DTEXT=${text}" -DFAIL=${fail}
              -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake)
    set_tests_properties(missing:${tool} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" LABELS full)
  endif()
endfunction()

# Sets VAR to a python3 that imports the module: the tests' own (TORUS_PYTHON), or else
# Debian's, /usr/bin/python3, where Debian's packages install their modules. Where neither
# does, VAR is empty and the test that reports the missing package is registered.
function(torus_find_python_module var module package purpose)
  find_program(TORUS_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  foreach(python IN ITEMS "${TORUS_PYTHON}" "${TORUS_DEBIAN_PYTHON}")
    if(python)
      execute_process(COMMAND ${python} -c "import ${module}" RESULT_VARIABLE failed
                      OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
      if(failed EQUAL 0)
        set(${var} ${python} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${var} "" PARENT_SCOPE)
  torus_missing_tool(${package} ${package} "${purpose}")
endfunction()
