# Makes the release of SOURCE's committed HEAD from a clean clone in WORK, as a maintainer
# would, with scripts/release, which proves every file it makes by running it: the release
# itself where HEAD is the commit that released its version, else a snapshot, whose version
# every file name and BUILDINFO must carry. SHA256SUMS is signed with a key made for the
# run, and a changed file or a changed sum must then fail the check. A planted change in
# web/node_modules must not reach the release.
# With TWICE, makes it again, unproven, from a second clone at another path and under
# another time, time zone, locale, umask, user, file order on disk (disorderfs, where FUSE
# works) and number of jobs, and compares the two, file by file: the same commit must give
# the same bytes. A file that differs is named, with diffoscope's first lines where it is
# installed.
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

cmake_policy(VERSION 3.25)
execute_process(COMMAND git -C ${SOURCE} rev-parse HEAD RESULT_VARIABLE not_git
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(not_git)
  message("SKIPPED: ${SOURCE} is not a git checkout, and a release is made from a commit")
  return()
endif()

# A release of the version, or a snapshot: HEAD released it when it wrote the changelog's
# top entry, with a distribution.
execute_process(COMMAND git -C ${SOURCE} show ${commit}:doc/changelog OUTPUT_VARIABLE changelog)
execute_process(COMMAND git -C ${SOURCE} log -1 --format=%H ${commit} -- doc/changelog
  OUTPUT_VARIABLE changelog_commit OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "^torus \\(([^)]+)\\) ([^;]+);" top "${changelog}")
set(version ${CMAKE_MATCH_1})
set(options --partial)
if(CMAKE_MATCH_2 STREQUAL "UNRELEASED" OR NOT changelog_commit STREQUAL commit)
  list(APPEND options --snapshot)
  string(SUBSTRING ${commit} 0 7 short_commit)
  string(REPLACE "." "\\." version "${version}")
  set(version "${version}[~+]git[0-9]+\\.${short_commit}")
else()
  string(REPLACE "." "\\." version "${version}")
endif()

# Makes the release from a clone at CLONE into DIST, with the script's options that follow,
# or, where PLANT is set, with a changed xterm.js in the clone's web/node_modules first; sets
# OUTPUT to what the script said.
function(make_release clone dist)
  file(REMOVE_RECURSE ${clone})
  run(git clone --quiet --no-hardlinks ${SOURCE} ${clone})
  run(git -C ${clone} checkout --quiet ${commit})
  if(PLANT)
    file(WRITE ${clone}/web/node_modules/@xterm/xterm/lib/xterm.mjs "${PLANT}\n")
    file(WRITE ${clone}/web/node_modules/@xterm/xterm/package.json "{\n  \"version\": \"0.0.0\",\n}\n")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=CMAKE_BUILD_PARALLEL_LEVEL
      ${clone}/scripts/release ${options} --out ${dist} ${ARGN})
  set(output "${output}" PARENT_SCOPE)
endfunction()

set(second ${WORK}/second/at/another/path/torus)
find_program(FUSERMOUNT fusermount)
if(FUSERMOUNT AND EXISTS ${second})
  execute_process(COMMAND ${FUSERMOUNT} -u -q ${second} OUTPUT_QUIET ERROR_QUIET)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A key made for the run signs both releases.
find_program(MINISIGN minisign)
set(sign "")
if(MINISIGN)
  run(${MINISIGN} -G -W -p ${WORK}/key.pub -s ${WORK}/key.sec)
  set(sign --sign ${WORK}/key.sec)
else()
  torus_release_lacks(lacking minisign)
  if(ALL_TESTS AND NOT lacking)
    message(FATAL_ERROR "minisign not found: the release's signature not tested (package minisign)")
  endif()
  message("minisign not found (package minisign): the release is not signed")
endif()

message(STATUS "the release of ${commit}")
set(PLANT "// a change planted in web/node_modules")
make_release(${WORK}/first/torus ${WORK}/first-dist ${sign})
unset(PLANT)
message("${output}")

# Every file but the checksums and BUILDINFO names the version, which BUILDINFO gives first.
file(STRINGS ${WORK}/first-dist/BUILDINFO built LIMIT_COUNT 1)
if(NOT built MATCHES "^torus ${version}$")
  message(FATAL_ERROR "BUILDINFO names \"${built}\", not torus ${version}")
endif()
string(REPLACE "torus " "" built_version "${built}")
file(GLOB names RELATIVE ${WORK}/first-dist ${WORK}/first-dist/*)
foreach(name IN LISTS names)
  string(FIND "${name}" "${built_version}" at)
  if(at EQUAL -1 AND NOT name MATCHES "^(BUILDINFO|SHA256SUMS|SHA256SUMS\\.minisig)$")
    message(FATAL_ERROR "${name} does not name the version ${built_version}")
  endif()
endforeach()

# The web page's xterm.js is the one the lock pins, not the one planted.
file(GLOB web ${WORK}/first-dist/torus-*.html)
if(web)
  file(READ ${web} text)
  if(text MATCHES "planted" OR NOT text MATCHES "Terminal")
    message(FATAL_ERROR "the web page's xterm.js is not the one web/package-lock.json pins")
  endif()
endif()

# The signature vouches for the sums, and the sums for the files: each change is caught.
if(MINISIGN)
  set(signed ${WORK}/signed)
  set(cases
    "nothing|BUILDINFO|BUILDINFO|"
    "a file|BUILDINFO|BUILDINFO|sha256sum"
    "a sum|SHA256SUMS|SHA256SUMS|minisign sha256sum")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 what)
    list(GET case 1 changed)
    list(GET case 3 failing)
    file(REMOVE_RECURSE ${signed})
    file(COPY ${WORK}/first-dist/SHA256SUMS ${WORK}/first-dist/SHA256SUMS.minisig
              ${WORK}/first-dist/BUILDINFO DESTINATION ${signed})
    if(NOT what STREQUAL "nothing")
      file(READ ${signed}/${changed} text)
      string(REGEX REPLACE "[0-9a-f]" "0" text "${text}")
      file(WRITE ${signed}/${changed} "${text}")
    endif()
    execute_process(COMMAND ${MINISIGN} -V -p ${WORK}/key.pub -m ${signed}/SHA256SUMS
      RESULT_VARIABLE signature_broken OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND sha256sum -c --ignore-missing --quiet SHA256SUMS WORKING_DIRECTORY ${signed}
      RESULT_VARIABLE sums_broken OUTPUT_QUIET ERROR_QUIET)
    set(failed "")
    if(signature_broken)
      string(APPEND failed " minisign")
    endif()
    if(sums_broken)
      string(APPEND failed " sha256sum")
    endif()
    string(STRIP "${failed}" failed)
    if(NOT failed STREQUAL failing)
      message(FATAL_ERROR "with ${what} changed, the check failed in [${failed}], not [${failing}]")
    endif()
  endforeach()
  message(STATUS "SHA256SUMS.minisig verifies SHA256SUMS, and a changed file or sum is caught")
endif()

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
# The files are proven once: the second release is made only to compare its bytes, under
# every variation that should change nothing. Its clone lies under disorderfs, which
# shuffles the order of every folder's entries, where FUSE can be used.
set(varied "path")
find_program(DISORDERFS disorderfs)
set(mounted OFF)
file(REMOVE_RECURSE ${WORK}/second-disk)
if(DISORDERFS AND FUSERMOUNT)
  file(MAKE_DIRECTORY ${WORK}/second-disk ${second})
  execute_process(COMMAND ${DISORDERFS} --shuffle-dirents=yes --multi-user=yes
    ${WORK}/second-disk ${second} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE trouble)
  if(result EQUAL 0)
    set(mounted ON)
    list(APPEND varied "file order")
  else()
    message("disorderfs could not mount (${trouble}): the file order is not varied")
  endif()
else()
  message("disorderfs not found (package disorderfs): the file order is not varied")
endif()
# The time a year and a month on (faketime), another time zone, locale, umask, user name and
# home, and each program built with two jobs.
set(vary ${CMAKE_COMMAND} -E env TZ=Pacific/Kiritimati LANG=fr_FR.UTF-8 LC_ALL=C.UTF-8
  USER=someone-else LOGNAME=someone-else HOME=${WORK}/home CMAKE_BUILD_PARALLEL_LEVEL=2
  npm_config_cache=$ENV{HOME}/.npm)
list(APPEND varied "time zone" locale "user name and home" "number of jobs")
file(MAKE_DIRECTORY ${WORK}/home)
find_program(FAKETIME faketime)
if(FAKETIME)
  list(APPEND vary ${FAKETIME} -f +398d)
  list(APPEND varied time)
else()
  message("faketime not found (package faketime): the time is not varied")
endif()
list(APPEND vary sh -c "umask 0007 && exec \"$@\"" umask)
list(APPEND varied umask)
# Clones into the folder (under disorderfs, where mounted) and builds there, both varied.
execute_process(COMMAND ${vary} git clone --quiet --no-hardlinks ${SOURCE} ${second}
  RESULT_VARIABLE cloned OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(cloned EQUAL 0)
  execute_process(COMMAND ${vary} git -C ${second} checkout --quiet ${commit})
  execute_process(COMMAND ${vary} ${second}/scripts/release ${options} --no-proof
    --out ${WORK}/second-dist ${sign} RESULT_VARIABLE cloned OUTPUT_VARIABLE said ERROR_VARIABLE said)
endif()
if(mounted)
  execute_process(COMMAND ${FUSERMOUNT} -u ${second})
endif()
string(JOIN ", " varied ${varied})
if(NOT cloned EQUAL 0)
  message(FATAL_ERROR "the second release, under ${varied} varied, failed:\n${said}")
endif()
message(STATUS "the second release, under ${varied} varied:\n${said}")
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
  message(FATAL_ERROR "two releases of ${commit}, made under ${varied} varied, differ in: ${differing}")
endif()
list(LENGTH first count)
message(STATUS "two releases of ${commit}, made under ${varied} varied: the same ${count} files, byte for byte")
