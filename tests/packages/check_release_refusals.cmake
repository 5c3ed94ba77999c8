# scripts/release refuses, before it builds anything, what must not become a release: each
# case changes a clone of SOURCE's HEAD in WORK (committed, or left uncommitted), perhaps
# tags the version at a commit, runs the script with options, and the script must fail with
# a message that names what is wrong.
cmake_policy(VERSION 3.25)
execute_process(COMMAND git -C ${SOURCE} rev-parse HEAD RESULT_VARIABLE not_git
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(not_git)
  message("SKIPPED: ${SOURCE} is not a git checkout")
  return()
endif()

# Each case: the file changed, the text replaced in it (a regular expression), its
# replacement, whether the change is committed, the refusal expected, the script's options
# and the commit that an annotated tag of the version names, if any. A commit after the one
# that wrote the changelog's entry is no release, nor is one that a tag of its version does
# not name; a snapshot is made of either only when asked.
set(released "^torus \\(([0-9.]+)\\) [A-Za-z]+([^\n]*\n\n  \\* )")
set(cases
  "README.md|^# torus|# torus, changed|uncommitted|uncommitted changes||"
  "doc/changelog|^torus \\(([^)]*)\\)|torus (9.9.9)|committed|doc/changelog is for version 9.9.9||"
  "doc/torus.6|\"torus [0-9.]+\"|\"torus 9.9.9\"|committed|doc/torus.6 is for version 9.9.9||"
  "CMakeLists.txt|VERSION [0-9.]+ |VERSION 9.9.9 |committed|CMakeLists.txt is for version 9.9.9, doc/changelog and doc/torus.6 for||"
  "README.md|^# torus|# torus, changed|committed|not .* scripts/release --snapshot makes a snapshot of it||"
  "doc/changelog|${released}|torus (\\1) UNRELEASED\\2Changed: |committed|[0-9.]+ is not released yet: doc/changelog's top entry is UNRELEASED||"
  "doc/changelog|${released}|torus (\\1) unstable\\2Changed: |committed|the tag v[0-9.]+ names [0-9a-f]+, not [0-9a-f]+||HEAD~1"
  "doc/changelog|${released}|torus (\\1) unstable\\2Changed: |committed|--sign [^ ]*no-such.key: no such secret key file|--snapshot --sign no-such.key|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 pattern)
  list(GET case 2 replacement)
  list(GET case 3 state)
  list(GET case 4 refusal)
  list(GET case 5 options)
  list(GET case 6 tagged)
  separate_arguments(options)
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
  if(tagged)
    file(STRINGS ${clone}/doc/changelog top LIMIT_COUNT 1)
    string(REGEX MATCH "\\(([^)]+)\\)" version "${top}")
    execute_process(COMMAND git -C ${clone} -c user.name=test -c user.email=test@example.org
                            tag -f -a -m "torus ${CMAKE_MATCH_1}" v${CMAKE_MATCH_1} ${tagged}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${clone}/scripts/release ${options} --out ${WORK}/dist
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
