# Each WebAssembly program is finished by Binaryen's wasm-opt. Asyncify lets a host without
# a blocking sleep (a web page) take the program's pause as a real wait: at poll_oneoff the
# program can unwind to its host and later rewind to where it stopped. Only the calls that
# lead to poll_oneoff are instrumented (the rasteriser, called through a pointer, is not);
# every other runtime runs the module as it would run any WASI program. The stream digest
# tool is finished the same way, so that the stream it checks is that of this module's code.
find_program(TORUS_WASM_OPT wasm-opt)
if(NOT TORUS_WASM_OPT)
  message(FATAL_ERROR "torus: wasm-opt not found: install the package binaryen "
                      "(scripts/setup test installs it)")
endif()

function(torus_wasi_module target)
  # Named NAME.wasm by every CMake: releases after 3.25 take the suffix from elsewhere than
  # the platform file.
  set_target_properties(${target} PROPERTIES SUFFIX .wasm)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TORUS_WASM_OPT} $<TARGET_FILE:${target}> -o $<TARGET_FILE:${target}>
            --asyncify --pass-arg=asyncify-imports@wasi_snapshot_preview1.poll_oneoff
            --pass-arg=asyncify-ignore-indirect -O2 --strip-debug --strip-producers
    VERBATIM)
endfunction()
