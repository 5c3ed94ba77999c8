# scripts/release refuses, before it builds anything, what must not become a release: each
# case changes a clone of SOURCE's HEAD in WORK (committed, or left uncommitted), and the
# script must fail with a message that names what is wrong.
execute_process(COMMAND git -C ${SOURCE} rev-parse HEAD RESULT_VARIABLE not_git
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(not_git)
  message("SKIPPED: ${SOURCE} is not a git checkout")
  return()
endif()

# Each case: the file changed, the text replaced in it (a regular expression), its
# replacement, whether the change is committed, and the refusal expected.
set(cases
  "README.md|^# torus|# torus, changed|uncommitted|uncommitted changes"
  "doc/changelog|^torus \\(([^)]*)\\)|torus (9.9.9)|committed|doc/changelog is for version 9.9.9"
  "doc/torus.6|\"torus [0-9.]+\"|\"torus 9.9.9\"|committed|doc/torus.6 is for version 9.9.9"
  "CMakeLists.txt|VERSION [0-9.]+ |VERSION 9.9.9 |committed|CMakeLists.txt is for version 9.9.9, doc/changelog and doc/torus.6 for")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 pattern)
  list(GET case 2 replacement)
  list(GET case 3 state)
  list(GET case 4 refusal)
  set(clone ${WORK}/clone)
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND git clone --quiet ${SOURCE} ${clone} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND git -C ${clone} checkout --quiet ${commit} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${clone}/${file} text)
  string(REGEX REPLACE "${pattern}" "${replacement}" changed "${text}")
  if(changed STREQUAL text)
    message(FATAL_ERROR "the case for ${file} changed nothing: ${pattern}")
  endif()
  file(WRITE ${clone}/${file} "${changed}")
  if(state STREQUAL "committed")
    execute_process(COMMAND git -C ${clone} -c user.name=test -c user.email=test@example.org
                            commit --quiet -am "${file} changed" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${clone}/scripts/release --out ${WORK}/dist
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(result EQUAL 0 OR NOT said MATCHES "${refusal}")
    message(FATAL_ERROR "${file} (${state}): the release did not refuse with \"${refusal}\" "
                        "(status ${result}):\n${said}")
  endif()
  if(EXISTS ${clone}/build/release OR EXISTS ${WORK}/dist)
    message(FATAL_ERROR "${file} (${state}): the release was refused, but only after it had started")
  endif()
  message(STATUS "${file} (${state}): refused: ${said}")
endforeach()
