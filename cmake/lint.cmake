# clang-format over every source and header; clang-tidy over every source this build
# compiles, one test each so that they run side by side.
file(GLOB_RECURSE lint_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/render/*.cpp ${PROJECT_SOURCE_DIR}/render/*.hpp ${PROJECT_SOURCE_DIR}/render/*.inl
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.hpp
  ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.hpp
  ${PROJECT_SOURCE_DIR}/bench/*.cpp)

torus_find_tool(TORUS_CLANG_FORMAT clang-format clang-format "the source layout")
if(TORUS_CLANG_FORMAT)
  add_test(NAME clang_format COMMAND ${TORUS_CLANG_FORMAT} --dry-run --Werror ${lint_sources})
endif()

torus_find_tool(TORUS_CLANG_TIDY clang-tidy clang-tidy "the static checks")
if(TORUS_CLANG_TIDY)
  foreach(source IN LISTS lint_sources)
    cmake_path(GET source EXTENSION LAST_ONLY extension)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    # Only what this build compiles is in its compilation database.
    if(NOT extension STREQUAL ".cpp" OR name STREQUAL "app/terminal_windows.cpp"
       OR (name MATCHES "^bench/" AND NOT TARGET torus_bench)
       OR (name STREQUAL "tests/windows_test.cpp" AND NOT TARGET torus_windows_tests)
       OR (name STREQUAL "tests/emulated_test.cpp" AND NOT TARGET torus_emulated_tests))
      continue()
    endif()
    add_test(NAME clang_tidy:${name} COMMAND ${TORUS_CLANG_TIDY} -p ${PROJECT_BINARY_DIR} --quiet ${source})
  endforeach()
endif()

# The Windows console layer, from the Windows build's compilation database, with the C++
# headers of its compiler.
if(TORUS_CLANG_TIDY AND TARGET torus_windows)
  execute_process(COMMAND ${TORUS_MINGW_CXX} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(GET libgcc PARENT_PATH mingw_gcc_dir)
  add_test(NAME clang_tidy:app/terminal_windows.cpp
    COMMAND ${TORUS_CLANG_TIDY} -p ${TORUS_WINDOWS_DIR} --quiet
            --extra-arg=-isystem${mingw_gcc_dir}/include/c++
            --extra-arg=-isystem${mingw_gcc_dir}/include/c++/x86_64-w64-mingw32
            ${PROJECT_SOURCE_DIR}/app/terminal_windows.cpp)
endif()
