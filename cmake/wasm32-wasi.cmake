# WebAssembly for WASI runtimes (Node, wasmtime, wasmer) and the web page, built with Clang
# and Debian's WASI C library and libc++ for wasm32.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# LLVM's archiver, which indexes WebAssembly objects (GNU ar leaves them unindexed).
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
# WASI runs no program during the build: the compiler checks build libraries, never link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# WebAssembly's fixed-width SIMD: its binary32 lanes round as the scalar operations do, and
# nothing in it fuses a multiply with an add (the relaxed instructions may, and stay off).
# The C++ library for WASI has no exceptions.
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -fno-exceptions")
# A module runs here under Node's WASI, where Node is: kept in the cache, where the release
# reads what runs the module it made. Asked of Node once, not again by each compiler check.
get_property(checking GLOBAL PROPERTY IN_TRY_COMPILE)
find_program(TORUS_NODE_PROGRAM node)
if(TORUS_NODE_PROGRAM AND NOT checking AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  include(${CMAKE_CURRENT_LIST_DIR}/node_wasi.cmake)
  torus_node_wasi(emulator ${TORUS_NODE_PROGRAM})
  set(CMAKE_CROSSCOMPILING_EMULATOR "${emulator}" CACHE STRING "What runs a module here")
endif()
# The frame and the rasteriser's tables live on the stack: 1 MiB of it, not the linker's
# 64 KiB. No build path, date or tool version in the module.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,stack-size=1048576 -Wl,--strip-debug")
