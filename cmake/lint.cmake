# clang-format over every source and header; clang-tidy over every source this build
# compiles, one test each so that they run side by side.

# The release of clang-format and clang-tidy that the sources are proven clean with, every
# source linted (the Windows tests too, with Wine present). Each release finds more than the
# one before, so the lint runs with this release alone: Debian 12 has it by name beside its
# default 14, Debian 13 by name and as its default. Where the system has no such package
# (Debian testing), the lint is skipped, saying so.
set(torus_lint_release 19)

# The release of an LLVM tool, from what it says of itself; 0 where it says nothing.
function(torus_tool_release var path)
  execute_process(COMMAND ${path} --version OUTPUT_VARIABLE said ERROR_QUIET)
  set(release 0)
  if(said MATCHES "version ([0-9]+)\\.")
    set(release ${CMAKE_MATCH_1})
  endif()
  set(${var} ${release} PARENT_SCOPE)
endfunction()

# Sets VAR to TOOL of the lint's release: the one given, or else the one under its versioned
# name (clang-tidy-19, as Debian installs releases side by side) or its plain one; where
# there is none, registers the test that reports it.
function(torus_find_lint_tool var tool purpose)
  set(found "")
  find_program(versioned NAMES ${tool}-${torus_lint_release} NO_CACHE)
  find_program(plain NAMES ${tool} NO_CACHE)
  foreach(candidate IN ITEMS ${${var}} ${versioned} ${plain})
    torus_tool_release(release ${candidate})
    if(release EQUAL torus_lint_release)
      set(found ${candidate})
      break()
    endif()
  endforeach()
  if(NOT found)
    torus_missing_tool(${tool}-${torus_lint_release} ${tool}-${torus_lint_release}
      "${purpose} (the sources are proven clean with release ${torus_lint_release} alone)")
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  message(STATUS "torus: ${tool} ${torus_lint_release} (${found}) for ${purpose}")
  set(${var} ${found} CACHE FILEPATH "${tool} ${torus_lint_release}, for ${purpose}" FORCE)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE lint_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/render/*.cpp ${PROJECT_SOURCE_DIR}/render/*.hpp
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.hpp
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.hpp
  ${PROJECT_SOURCE_DIR}/bench/*.cpp)

torus_find_lint_tool(TORUS_CLANG_FORMAT clang-format "the source layout")
if(TORUS_CLANG_FORMAT)
  add_test(NAME clang_format COMMAND ${TORUS_CLANG_FORMAT} --dry-run --Werror ${lint_sources})
  set_tests_properties(clang_format PROPERTIES LABELS full)
endif()

torus_find_lint_tool(TORUS_CLANG_TIDY clang-tidy "the static checks")
# What the checks read must not hang on the processor of the machine: a build for this one
# alone (the native preset) leaves them to the builds for any processor.
if(TORUS_CLANG_TIDY AND CMAKE_CXX_FLAGS MATCHES "-m(arch|cpu)=native")
  message(STATUS "torus: clang-tidy left out: this build is for this processor alone")
  set(TORUS_CLANG_TIDY "")
endif()
# The configuration named outright: clang-tidy 19 takes the header filter from the working
# directory's configuration, not the source's, and from a build tree would check no header.
set(tidy_options --quiet --config-file=${PROJECT_SOURCE_DIR}/.clang-tidy)
# The tests and the benchmark get every check but the static analyser, which spends most of
# its time on a test file following GoogleTest's machinery: every path of a test runs on
# every run, and in the asan workflow under AddressSanitizer and UndefinedBehaviorSanitizer,
# which stop it at a null dereference, an overrun, a leak or undefined behaviour. The
# program's own sources get the analyser whole.
if(TORUS_CLANG_TIDY)
  set(tidy_test_options ${tidy_options} --checks=-clang-analyzer-*)
  foreach(source IN LISTS lint_sources)
    cmake_path(GET source EXTENSION LAST_ONLY extension)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    # Only what this build compiles is in its compilation database.
    if(NOT extension STREQUAL ".cpp" OR name STREQUAL "app/terminal_windows.cpp"
       OR ((name MATCHES "^bench/" OR name STREQUAL "tests/streams/literal_program.cpp")
           AND NOT TARGET torus_bench)
       OR (name STREQUAL "tests/process/windows_test.cpp" AND NOT TARGET torus_windows_tests))
      continue()
    endif()
    set(options ${tidy_options})
    if(name MATCHES "^(tests|bench)/")
      set(options ${tidy_test_options})
    endif()
    add_test(NAME clang_tidy:${name}
      COMMAND ${TORUS_CLANG_TIDY} ${options} -p ${PROJECT_BINARY_DIR} ${source})
    set_tests_properties(clang_tidy:${name} PROPERTIES LABELS full)
  endforeach()
endif()

# The Windows console layer, from the Windows build's compilation database, with the C++
# headers of its compiler.
if(TORUS_CLANG_TIDY AND TARGET torus_windows)
  execute_process(COMMAND ${TORUS_MINGW_CXX} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET libgcc PARENT_PATH mingw_gcc_dir)
  add_test(NAME clang_tidy:app/terminal_windows.cpp
    COMMAND ${TORUS_CLANG_TIDY} ${tidy_options} -p ${TORUS_WINDOWS_DIR}
            --extra-arg=-isystem${mingw_gcc_dir}/include/c++
            --extra-arg=-isystem${mingw_gcc_dir}/include/c++/x86_64-w64-mingw32
            ${PROJECT_SOURCE_DIR}/app/terminal_windows.cpp)
  set_tests_properties(clang_tidy:app/terminal_windows.cpp PROPERTIES LABELS full)
endif()

# Every Python file of the project, the release's, the tests', the benchmark's and the web
# page's, by its suffix or, for a program without one (scripts/release), by its first line:
# flake8 with the settings of .flake8, and black's layout with those of pyproject.toml, both
# Debian's (black 23 of Debian 12 and 25 of Debian 13 lay these sources out alike).
file(GLOB_RECURSE python_candidates CONFIGURE_DEPENDS LIST_DIRECTORIES false
  ${PROJECT_SOURCE_DIR}/scripts/* ${PROJECT_SOURCE_DIR}/tests/* ${PROJECT_SOURCE_DIR}/bench/*
  ${PROJECT_SOURCE_DIR}/web/* ${PROJECT_SOURCE_DIR}/doc/* ${PROJECT_SOURCE_DIR}/cmake/*)
set(python_sources "")
foreach(candidate IN LISTS python_candidates)
  if(candidate MATCHES "/(node_modules|__pycache__)/")
    continue()
  endif()
  cmake_path(GET candidate EXTENSION LAST_ONLY extension)
  if(extension STREQUAL ".py")
    list(APPEND python_sources ${candidate})
  elseif(extension STREQUAL "")
    file(STRINGS ${candidate} first_line LIMIT_COUNT 1)
    if(first_line MATCHES "^#!.*python")
      list(APPEND python_sources ${candidate})
    endif()
  endif()
endforeach()
list(SORT python_sources)

# Each runs one job, in the one processor a test takes: left to themselves, both would run
# one per processor of the machine.
torus_find_tool(TORUS_FLAKE8 flake8 flake8 "the Python sources' checks")
if(TORUS_FLAKE8)
  add_test(NAME flake8
    COMMAND ${TORUS_FLAKE8} --config=${PROJECT_SOURCE_DIR}/.flake8 --jobs=1 ${python_sources})
  set_tests_properties(flake8 PROPERTIES LABELS full)
endif()
torus_find_tool(TORUS_BLACK black black "the Python sources' layout")
if(TORUS_BLACK)
  add_test(NAME black
    COMMAND ${TORUS_BLACK} --check --diff --quiet --config=${PROJECT_SOURCE_DIR}/pyproject.toml
            --workers=1 ${python_sources})
  # black keeps what it has checked in a cache: this build's, not the user's.
  set_tests_properties(black PROPERTIES LABELS full
    ENVIRONMENT XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/black-cache)
endif()
