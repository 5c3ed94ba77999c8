# Builds for other Linux processors, each cross-built beside this build with its preset and
# Debian's cross compiler, for the tests to run under qemu-user. For each processor named in
# TORUS_EMULATED_TARGETS whose compiler and emulator are here, this sets
# TORUS_EMULATED_<name>_DIR (its build), TORUS_EMULATED_<name>_RUN (the emulator command
# that runs its programs) and TORUS_EMULATED_<name>_UNIT_TESTS (whether its unit tests are
# built and run). cmake/processors.txt lists the processors and says which are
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
  "Processors whose unit tests, where they run, check the kernel at random angles too")

# The unit tests run on the first processor of each kind that they can tell apart beside its
# floating point: byte order, the sizes of int, long and pointers, and whether char is
# signed, as its compiler defines them. Floating point is each processor's own stream's to
# prove, frame by frame; a processor of a kind already run, here or under qemu-user, would
# run the same unit tests on the same data model again.
function(torus_data_model var compiler)
  execute_process(COMMAND ${compiler} -dM -E -x c++ /dev/null OUTPUT_VARIABLE macros ERROR_QUIET)
  set(model "")
  foreach(macro IN ITEMS __BYTE_ORDER__ __SIZEOF_INT__ __SIZEOF_LONG__ __SIZEOF_POINTER__
                         __CHAR_UNSIGNED__)
    if(macros MATCHES "#define ${macro} ([^\n]*)")
      string(APPEND model "${macro}=${CMAKE_MATCH_1} ")
    endif()
  endforeach()
  set(${var} "${model}" PARENT_SCOPE)
endfunction()
torus_data_model(model ${CMAKE_CXX_COMPILER})
set(models_unit_tested "${model}")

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
  torus_data_model(model ${TORUS_${arch}_CXX})
  set(TORUS_EMULATED_${arch}_UNIT_TESTS OFF)
  if(NOT model IN_LIST models_unit_tested)
    list(APPEND models_unit_tested "${model}")
    set(TORUS_EMULATED_${arch}_UNIT_TESTS ON)
  endif()
  message(STATUS "torus: ${arch}: ${model}unit tests ${TORUS_EMULATED_${arch}_UNIT_TESTS}")
  torus_processor_emulator(TORUS_EMULATED_${arch}_RUN ${TORUS_QEMU_${torus_qemu}} ${torus_triplet})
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
                      -DTORUS_CROSS_UNIT_TESTS=${TORUS_EMULATED_${arch}_UNIT_TESTS}
                      -S <SOURCE_DIR> -B <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endforeach()
