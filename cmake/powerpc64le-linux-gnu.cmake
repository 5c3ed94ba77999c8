# Linux on ppc64el (64-bit POWER, little-endian), cross-built with Debian's g++-powerpc64le-linux-gnu and run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TORUS_TRIPLET powerpc64le-linux-gnu)
set(TORUS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
