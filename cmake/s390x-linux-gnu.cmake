# Linux on s390x (IBM Z, big-endian), cross-built with Debian's g++-s390x-linux-gnu and run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TORUS_TRIPLET s390x-linux-gnu)
set(TORUS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
