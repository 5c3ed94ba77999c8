# Linux on armhf (32-bit ARMv7 with VFPv3-D16 hardware floating point), cross-built with Debian's g++-arm-linux-gnueabihf and run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TORUS_TRIPLET arm-linux-gnueabihf)
set(TORUS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
