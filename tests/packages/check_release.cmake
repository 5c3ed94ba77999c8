# Makes the release of SOURCE's committed HEAD from a clean clone in WORK, as a maintainer
# would, with scripts/release, which proves every file it makes by running it. With
# TWICE, makes it again, unproven, from a second clone at another path and compares the
# two, file by file: the same commit must give the same bytes. A file that differs is named, with
# diffoscope's first lines where it is installed.
# Whatever the release leaves out for want of a tool fails the test when ALL_TESTS is on,
# unless this system's release has no package of that tool.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/tools.cmake)

# Runs a command and stops the test with its output when it fails; sets OUTPUT to it.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND git -C ${SOURCE} rev-parse HEAD RESULT_VARIABLE not_git
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(not_git)
  message("SKIPPED: ${SOURCE} is not a git checkout, and a release is made from a commit")
  return()
endif()

# Makes the release from a clone at CLONE into DIST, with the script's options that follow;
# sets OUTPUT to what the script said.
function(make_release clone dist)
  file(REMOVE_RECURSE ${clone})
  run(git clone --quiet --no-hardlinks ${SOURCE} ${clone})
  run(git -C ${clone} checkout --quiet ${commit})
  run(${clone}/scripts/release --partial --out ${dist} ${ARGN})
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
message(STATUS "the release of ${commit}")
make_release(${WORK}/first/torus ${WORK}/first-dist)
message("${output}")

# What it left out, and whether this system could have had it.
string(REGEX MATCH "left out: [^\n]*" left_out "${output}")
string(REGEX MATCHALL "package [^) ;]+" packages "${left_out}")
foreach(package IN LISTS packages)
  string(REPLACE "package " "" package "${package}")
  torus_release_lacks(lacking ${package})
  if(NOT lacking AND ALL_TESTS)
    message(FATAL_ERROR "the release is short for want of the package ${package}, which this "
                        "system's release has (scripts/setup release installs it): ${left_out}")
  endif()
endforeach()

if(NOT TWICE)
  return()
endif()
# The files are proven once: the second release is made only to compare its bytes.
make_release(${WORK}/second/at/another/path/torus ${WORK}/second-dist --no-proof)
file(GLOB first RELATIVE ${WORK}/first-dist ${WORK}/first-dist/*)
file(GLOB second RELATIVE ${WORK}/second-dist ${WORK}/second-dist/*)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two releases of ${commit} hold different files:\n${first}\n${second}")
endif()
find_program(DIFFOSCOPE diffoscope)
set(differing "")
foreach(name IN LISTS first)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first-dist/${name}
    ${WORK}/second-dist/${name} RESULT_VARIABLE differ)
  if(differ)
    list(APPEND differing ${name})
    if(DIFFOSCOPE)
      execute_process(COMMAND ${DIFFOSCOPE} ${WORK}/first-dist/${name} ${WORK}/second-dist/${name}
        OUTPUT_VARIABLE difference ERROR_VARIABLE difference)
      string(SUBSTRING "${difference}" 0 3000 difference)
      message("${name}:\n${difference}")
    endif()
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "two releases of ${commit}, made at two paths, differ in: ${differing}")
endif()
list(LENGTH first count)
message(STATUS "two releases of ${commit}, made at two paths: the same ${count} files, byte for byte")
