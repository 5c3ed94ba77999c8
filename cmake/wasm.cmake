# The WebAssembly build (the wasm preset: the module and its web page), made beside this
# build for the tests to run under Node's WASI and in headless Chromium. Sets TORUS_WASM_DIR
# (its build) and TORUS_WASM_RUN (the command that runs a module under Node) where Clang's
# WASI libraries, Binaryen and Node are here, and TORUS_WEB_PAGE where its page is built.
torus_find_tool(TORUS_WASM_CLANG clang++ clang "the WebAssembly build")
torus_find_tool(TORUS_WASM_AR llvm-ar llvm "the WebAssembly build")
torus_find_tool(TORUS_WASM_OPT wasm-opt binaryen "the WebAssembly build")
torus_find_tool(TORUS_NODE node nodejs "the WebAssembly build")

# Clang links for WASI where the C library, libc++ and builtins for wasm32 and the
# WebAssembly linker (wasm-ld, from lld) are installed.
set(wasm_libraries OFF)
if(TORUS_WASM_CLANG)
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/torus_wasm_probe)
  file(WRITE ${probe}/probe.cpp "#include <cstdio>\nint main() { std::puts(\"\"); }\n")
  execute_process(COMMAND ${TORUS_WASM_CLANG} --target=wasm32-wasi -fno-exceptions
                          ${probe}/probe.cpp -o ${probe}/probe.wasm
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    torus_missing_tool(wasm32-wasi-libc++
      "libc++-dev-wasm32 (with wasi-libc, libclang-rt-dev-wasm32 and lld)" "the WebAssembly build")
  else()
    set(wasm_libraries ON)
  endif()
endif()

# xterm.js comes from the npm registry, not from Debian: scripts/setup test installs it where
# the registry can be reached. Without it the page is neither built nor tested, saying so.
set(TORUS_WEB_PAGE ON)
# esbuild bundles the page's script with xterm.js.
torus_find_tool(TORUS_ESBUILD esbuild esbuild "the web page")
if(NOT TORUS_ESBUILD)
  set(TORUS_WEB_PAGE OFF)
elseif(NOT EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/@xterm/xterm/lib/xterm.mjs)
  set(TORUS_WEB_PAGE OFF)
  set(text "xterm.js not found: the web page not tested; npm ci in web/ installs it from the npm registry, as scripts/setup test does where the registry can be reached")
  message(STATUS "torus: ${text}")
  add_test(NAME missing:xterm.js
    COMMAND ${CMAKE_COMMAND} "-DTEXT=${text}" -DFAIL=OFF -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake)
  set_tests_properties(missing:xterm.js PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" LABELS full)
endif()

if(wasm_libraries AND TORUS_WASM_AR AND TORUS_WASM_OPT AND TORUS_NODE)
  include(${CMAKE_CURRENT_LIST_DIR}/node_wasi.cmake)
  torus_node_wasi(TORUS_WASM_RUN ${TORUS_NODE})
  set(TORUS_WASM_DIR ${CMAKE_BINARY_DIR}/wasm)
  ExternalProject_Add(torus_wasm
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TORUS_WASM_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset wasm ${TORUS_SUB_BUILD_GENERATOR}
                      -S <SOURCE_DIR> -B <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()
