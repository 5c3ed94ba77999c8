# Builds for other Linux processors, each cross-built beside this build with its preset and
# Debian's cross compiler, for the tests to run under qemu-user. For each processor named in
# TORUS_EMULATED_TARGETS this sets TORUS_EMULATED_<name>_DIR (its build) and
# TORUS_EMULATED_<name>_RUN (the emulator command that runs its programs), or
# TORUS_EMULATED_<name>_MISSING (why it cannot be tested here).
set(TORUS_EMULATED_TARGETS arm64 s390x riscv64 i686 CACHE STRING
  "Linux processors whose builds the tests run under qemu-user")
set(TORUS_EMULATED_FULL_UNIT_TESTS arm64 CACHE STRING
  "Processors that run every unit test under qemu-user, not only the quick ones")

# Preset name, the GNU triplet of Debian's cross compiler, the qemu-user program.
set(torus_emulated_arm64 aarch64-linux-gnu qemu-aarch64)
set(torus_emulated_s390x s390x-linux-gnu qemu-s390x)
set(torus_emulated_riscv64 riscv64-linux-gnu qemu-riscv64)
set(torus_emulated_i686 i686-linux-gnu qemu-i386)

foreach(arch IN LISTS TORUS_EMULATED_TARGETS)
  list(GET torus_emulated_${arch} 0 triplet)
  list(GET torus_emulated_${arch} 1 qemu)
  find_program(TORUS_${arch}_CXX ${triplet}-g++)
  find_program(TORUS_${arch}_QEMU ${qemu})
  set(missing "")
  if(NOT TORUS_${arch}_CXX)
    list(APPEND missing "${triplet}-g++ (apt-get install g++-${triplet})")
  endif()
  if(NOT TORUS_${arch}_QEMU)
    list(APPEND missing "${qemu} (apt-get install qemu-user)")
  endif()
  if(missing)
    list(JOIN missing " and " missing)
    set(TORUS_EMULATED_${arch}_MISSING "no ${missing}")
    message(STATUS "The ${arch} build is not tested: ${TORUS_EMULATED_${arch}_MISSING}")
    continue()
  endif()
  set(TORUS_EMULATED_${arch}_DIR ${CMAKE_BINARY_DIR}/${arch})
  set(TORUS_EMULATED_${arch}_RUN ${TORUS_${arch}_QEMU} -L /usr/${triplet})
  ExternalProject_Add(torus_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TORUS_EMULATED_${arch}_DIR}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} --preset ${arch} -S <SOURCE_DIR> -B <BINARY_DIR>
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endforeach()
