# Linux on riscv64 (RISC-V, 64-bit), cross-built with Debian's g++-riscv64-linux-gnu and run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TORUS_TRIPLET riscv64-linux-gnu)
set(TORUS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
