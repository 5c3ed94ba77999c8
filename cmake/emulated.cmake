# Builds for other Linux processors, each cross-built beside this build with its preset and
# Debian's cross compiler, for the tests to run under qemu-user. For each processor named in
# TORUS_EMULATED_TARGETS whose compiler and emulator are here, this sets
# TORUS_EMULATED_<name>_DIR (its build) and TORUS_EMULATED_<name>_RUN (the emulator command
# that runs its programs).
# armel, whose floating point is done in software, takes some nine minutes of processor time
# for the stream under qemu-arm, and is left out unless named here.
set(TORUS_EMULATED_TARGETS arm64 s390x riscv64 i686 ppc64el armhf CACHE STRING
  "Linux processors whose builds the tests run under qemu-user (also: armel)")
set(TORUS_EMULATED_FULL_UNIT_TESTS arm64 CACHE STRING
  "Processors that run every unit test under qemu-user, not only the quick ones")

# For each preset: the GNU triplet of Debian's cross compiler, the qemu-user program.
set(torus_emulated_arm64 aarch64-linux-gnu qemu-aarch64)
set(torus_emulated_s390x s390x-linux-gnu qemu-s390x)
set(torus_emulated_riscv64 riscv64-linux-gnu qemu-riscv64)
set(torus_emulated_i686 i686-linux-gnu qemu-i386)
set(torus_emulated_ppc64el powerpc64le-linux-gnu qemu-ppc64le)
set(torus_emulated_armhf arm-linux-gnueabihf qemu-arm)
set(torus_emulated_armel arm-linux-gnueabi qemu-arm)

foreach(arch IN LISTS TORUS_EMULATED_TARGETS)
  list(GET torus_emulated_${arch} 0 triplet)
  list(GET torus_emulated_${arch} 1 qemu)
  torus_find_tool(TORUS_${arch}_CXX ${triplet}-g++ g++-${triplet} "the ${arch} build")
  torus_find_tool(TORUS_QEMU_${qemu} ${qemu} qemu-user "the builds for other processors")
  if(NOT TORUS_${arch}_CXX OR NOT TORUS_QEMU_${qemu})
    continue()
  endif()
  set(TORUS_EMULATED_${arch}_DIR ${CMAKE_BINARY_DIR}/${arch})
  set(TORUS_EMULATED_${arch}_RUN ${TORUS_QEMU_${qemu}} -L /usr/${triplet})
  ExternalProject_Add(torus_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TORUS_EMULATED_${arch}_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset ${arch} ${TORUS_SUB_BUILD_GENERATOR}
                      -S <SOURCE_DIR> -B <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endforeach()
