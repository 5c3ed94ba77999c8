# The flag that has the compiler make code for the very processor it runs on, where it has
# one: TORUS_NATIVE_FLAG, or empty. Most take -march=native; POWER compilers take the
# processor from -mcpu (Clang there ignores -march without a word); riscv64 compilers may take
# neither.
include(CheckCXXCompilerFlag)

set(TORUS_NATIVE_FLAG "")
if(CMAKE_CROSSCOMPILING)
  return()
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(ppc|powerpc)")
  set(candidates -mcpu=native)
else()
  set(candidates -march=native -mcpu=native)
endif()
foreach(flag IN LISTS candidates)
  string(MAKE_C_IDENTIFIER "TORUS_TAKES${flag}" taken)
  check_cxx_compiler_flag(${flag} ${taken})
  if(${taken})
    set(TORUS_NATIVE_FLAG ${flag})
    return()
  endif()
endforeach()
list(JOIN candidates " nor " tried)
message(STATUS "torus: the compiler takes neither ${tried}: nothing is built for this very processor")
