# What runs a WebAssembly module here under Node's WASI, for the tests (cmake/wasm.cmake) and,
# through the WASI toolchain's CMAKE_CROSSCOMPILING_EMULATOR, for the release.

# Sets VAR to the command that runs a module, given after it, under NODE (its program) with
# the WASI host of the tests. Node 18 offers WASI only behind a flag; later ones without it,
# and may not know it. Node warns on standard error that WASI is experimental.
function(torus_node_wasi var node)
  execute_process(COMMAND ${node} --experimental-wasi-unstable-preview1 -e ""
                  RESULT_VARIABLE no_flag OUTPUT_QUIET ERROR_QUIET)
  set(run ${node})
  if(NOT no_flag)
    list(APPEND run --experimental-wasi-unstable-preview1)
  endif()
  cmake_path(SET host NORMALIZE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/streams/wasi_run.mjs)
  list(APPEND run --no-warnings ${host})
  set(${var} ${run} PARENT_SCOPE)
endfunction()
