# Builds for other Linux processors, each cross-built beside this build with its preset and
# Debian's cross compiler, for the tests to run under qemu-user. For each processor named in
# TORUS_EMULATED_TARGETS whose compiler and emulator are here, this sets
# TORUS_EMULATED_<name>_DIR (its build) and TORUS_EMULATED_<name>_RUN (the emulator command
# that runs its programs). cmake/processors.txt lists the processors and says which are
# tested by default: armel, whose floating point is done in software, takes some nine
# minutes of processor time for the stream under qemu-arm, and is left out unless named here.
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
torus_processor_names()
set(tested "")
foreach(name IN LISTS torus_processors)
  torus_processor(${name})
  if(torus_tests STREQUAL "yes")
    list(APPEND tested ${name})
  endif()
endforeach()
set(TORUS_EMULATED_TARGETS ${tested} CACHE STRING
  "Linux processors whose builds the tests run under qemu-user (also: ${torus_processors})")
set(TORUS_EMULATED_FULL_UNIT_TESTS "" CACHE STRING
  "Processors whose unit tests under qemu-user check the kernel at random angles too")

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
foreach(arch IN LISTS TORUS_EMULATED_TARGETS)
  torus_processor(${arch})
  torus_find_tool(TORUS_${arch}_CXX ${torus_triplet}-g++ ${torus_compiler} "the ${arch} build")
  torus_find_tool(TORUS_QEMU_${torus_qemu} ${torus_qemu} qemu-user "the builds for other processors")
  if(NOT TORUS_${arch}_CXX OR NOT TORUS_QEMU_${torus_qemu})
    continue()
  endif()
  set(TORUS_EMULATED_${arch}_DIR ${CMAKE_BINARY_DIR}/${arch})
  set(TORUS_EMULATED_${arch}_RUN ${TORUS_QEMU_${torus_qemu}} -L /usr/${torus_triplet})
  # 32-bit x86 code runs on an x86-64 processor itself, under the cross C library's own
  # loader, where the kernel runs 32-bit programs: the same instructions on silicon, a
  # fiftieth of the time qemu-i386 takes to emulate them.
  if(torus_debian STREQUAL "i386" AND host_architecture STREQUAL "amd64")
    set(loader /usr/${torus_triplet}/lib/ld-linux.so.2)
    execute_process(COMMAND ${loader} --version RESULT_VARIABLE no_native_run
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT no_native_run)
      set(TORUS_EMULATED_${arch}_RUN ${loader} --library-path /usr/${torus_triplet}/lib)
      message(STATUS "torus: the ${arch} build's tests run on this processor itself")
    endif()
  endif()
  ExternalProject_Add(torus_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TORUS_EMULATED_${arch}_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset ${arch} ${TORUS_SUB_BUILD_GENERATOR}
                      -S <SOURCE_DIR> -B <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endforeach()
