# Cross-building for another Linux processor with Debian's cross compilers, and running what
# was built under qemu-user: the toolchain of every processor's preset. TORUS_PROCESSOR names
# the processor's line in cmake/processors.txt.
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
# The checks that compile test programs read this file again, in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TORUS_PROCESSOR)
if(NOT TORUS_PROCESSOR)
  message(FATAL_ERROR "torus: a cross build names its processor in TORUS_PROCESSOR")
endif()
torus_processor(${TORUS_PROCESSOR})
set(CMAKE_SYSTEM_PROCESSOR ${torus_machine})
set(TORUS_TRIPLET ${torus_triplet})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TORUS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TORUS_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TORUS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's programs run here under qemu-user; kept in the cache, where the release reads
# what runs the program it packed.
find_program(TORUS_QEMU_PROGRAM ${torus_qemu})
if(TORUS_QEMU_PROGRAM)
  torus_processor_emulator(emulator ${TORUS_QEMU_PROGRAM} ${TORUS_TRIPLET})
  set(CMAKE_CROSSCOMPILING_EMULATOR "${emulator}" CACHE STRING
      "What runs this processor's programs here")
endif()
