# Cross-building for another Linux processor with Debian's cross compilers, and running
# what was built under qemu-user. The toolchain file of each processor sets
# CMAKE_SYSTEM_PROCESSOR, TORUS_TRIPLET and TORUS_QEMU, then includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TORUS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TORUS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TORUS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's programs run here under qemu-user, which finds the target's C library in the
# cross compiler's root.
find_program(TORUS_QEMU_PROGRAM ${TORUS_QEMU})
if(TORUS_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TORUS_QEMU_PROGRAM} -L /usr/${TORUS_TRIPLET})
endif()
