# Linux on armel (32-bit ARM, floating point in software), cross-built with Debian's g++-arm-linux-gnueabi and run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(TORUS_TRIPLET arm-linux-gnueabi)
set(TORUS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
