# Linux on 32-bit x86 (i386), cross-built with Debian's g++-i686-linux-gnu and run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TORUS_TRIPLET i686-linux-gnu)
set(TORUS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
