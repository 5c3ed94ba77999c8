# The programs that tests run beside the build. Where one is missing, the tests that need it
# are left out, and a test named after the tool says so and which package brings it: it is
# skipped, or it fails where every test is meant to run, unless this system's release has
# no such package at all, when it is skipped saying so.

# Sets VAR to those of PACKAGES that this release has none of to install, asking apt once
# for them all; empty where it cannot tell (no apt, or no package lists).
function(torus_release_lacks var packages)
  set(${var} "" PARENT_SCOPE)
  find_program(TORUS_APT_CACHE apt-cache)
  if(NOT TORUS_APT_CACHE)
    return()
  endif()
  execute_process(COMMAND ${TORUS_APT_CACHE} policy OUTPUT_VARIABLE sources ERROR_QUIET)
  if(NOT sources MATCHES " Packages\n")
    return()
  endif()
  # A block for each package apt knows: its name and a colon, then "  Candidate: " and the
  # version it would install, or "(none)".
  execute_process(COMMAND ${TORUS_APT_CACHE} policy ${packages} OUTPUT_VARIABLE policies ERROR_QUIET)
  string(REPLACE "\n" ";" lines "${policies}")
  set(offered "")
  set(package "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*):$")
      set(package ${CMAKE_MATCH_1})
    elseif(line MATCHES "^  Candidate: [^(]")
      list(APPEND offered ${package})
    endif()
  endforeach()
  set(lacking ${packages})
  if(offered)
    list(REMOVE_ITEM lacking ${offered})
  endif()
  set(${var} "${lacking}" PARENT_SCOPE)
endfunction()

# Sets VAR to the tool's path; where there is none, registers the test that reports it.
function(torus_find_tool var tool package purpose)
  find_program(${var} ${tool})
  if(NOT ${var})
    torus_missing_tool(${tool} "${package}" "${purpose}")
  endif()
endfunction()

# Registers the test that reports a missing tool, once. PACKAGE names the package first,
# perhaps followed by words on which release of it. The tests are added once configuring is
# done, when apt is asked about every missing tool's package at once.
function(torus_missing_tool tool package purpose)
  get_property(tools GLOBAL PROPERTY TORUS_MISSING_TOOLS)
  if(tool IN_LIST tools)
    return()
  endif()
  if(NOT tools)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL torus_add_missing_tool_tests)
  endif()
  set_property(GLOBAL APPEND PROPERTY TORUS_MISSING_TOOLS ${tool})
  set_property(GLOBAL PROPERTY TORUS_MISSING_PACKAGE_${tool} "${package}")
  set_property(GLOBAL PROPERTY TORUS_MISSING_PURPOSE_${tool} "${purpose}")
endfunction()

# Adds the test of each missing tool: skipped, or failed where every test must run, unless
# this release has no such package at all.
function(torus_add_missing_tool_tests)
  get_property(tools GLOBAL PROPERTY TORUS_MISSING_TOOLS)
  set(names "")
  foreach(tool IN LISTS tools)
    get_property(package GLOBAL PROPERTY TORUS_MISSING_PACKAGE_${tool})
    string(REGEX MATCH "^[^ ]+" name "${package}")
    list(APPEND names ${name})
  endforeach()
  torus_release_lacks(lacking "${names}")
  foreach(tool name IN ZIP_LISTS tools names)
    get_property(package GLOBAL PROPERTY TORUS_MISSING_PACKAGE_${tool})
    get_property(purpose GLOBAL PROPERTY TORUS_MISSING_PURPOSE_${tool})
    if(name IN_LIST lacking)
      set(text "${tool} not found: ${purpose} not tested; this release has no package ${package}")
      set(fail OFF)
    else()
      set(text "${tool} not found: ${purpose} not tested; install the package ${package}")
      set(fail ${TORUS_ALL_TESTS})
    endif()
    message(STATUS "torus: ${text}")
    add_test(NAME missing:${tool}
      COMMAND ${CMAKE_COMMAND} "-DTEXT=${text}" -DFAIL=${fail}
              -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake)
    set_tests_properties(missing:${tool} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" LABELS full
                         RESOURCE_GROUPS processors:1)
  endforeach()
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
