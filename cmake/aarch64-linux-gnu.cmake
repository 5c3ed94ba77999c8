# Linux on arm64 (AArch64), cross-built with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TORUS_TRIPLET aarch64-linux-gnu)
set(TORUS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
