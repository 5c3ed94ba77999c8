# Which rasteriser kernels the target processor gets, and the arithmetic the frames need of
# it. Nothing else in the build or the sources decides either.
include(CheckCXXSourceCompiles)

# Whether the source compiles for the target; run anew at every configure, quietly, since
# the answer follows the flags. Compiled only, never linked.
function(torus_check_target result source)
  unset(${result} CACHE)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_TRY_COMPILE_CONFIGURATION "${CMAKE_BUILD_TYPE}")
  check_cxx_source_compiles("${source}\nint main() { return 0; }" ${result})
  set(${result} ${${result}} PARENT_SCOPE)
endfunction()

# 32-bit x86 compilers do binary32 and binary64 arithmetic in the x87's 80-bit registers
# unless told to use SSE2. These flags come first, so that the refusal below catches any
# later flag that brings the x87 back.
torus_check_target(TORUS_TARGET_I386 "#ifndef __i386__\n#error\n#endif")
if(TORUS_TARGET_I386)
  set(CMAKE_CXX_FLAGS "-msse2 -mfpmath=sse ${CMAKE_CXX_FLAGS}")
endif()

# Every operation must round to its own type: no wider intermediates anywhere.
torus_check_target(TORUS_EXACT_BINARY32 "#if !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0\n#error\n#endif")
if(NOT TORUS_EXACT_BINARY32)
  message(FATAL_ERROR
    "torus: with these flags (${CMAKE_CXX_FLAGS}) the compiler keeps floating-point "
    "intermediates in wider precision (FLT_EVAL_METHOD is not 0), as the x87 does, and the "
    "frames would come out wrong. On 32-bit x86 torus needs SSE2 arithmetic, "
    "-msse2 -mfpmath=sse, which the build adds unless a later flag takes it back.")
endif()

# No other flag may change how the arithmetic is done: exact_arithmetic.hpp, which every
# source doing the frames' arithmetic includes, is compiled with the user's flags, and the
# compiler's own message names the flag it refuses. The build's -fno-fast-math, placed
# after the user's flags, would take most of them back, but not all (nor at link), and a
# flag that the build silently drops is a surprise.
function(torus_refuse_arithmetic_flags)
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/torus_exact_arithmetic)
  file(WRITE ${dir}/check.cpp "#include \"${PROJECT_SOURCE_DIR}/render/exact_arithmetic.hpp\"\n")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_TRY_COMPILE_CONFIGURATION "${CMAKE_BUILD_TYPE}")
  try_compile(exact ${dir}/build SOURCES ${dir}/check.cpp OUTPUT_VARIABLE output)
  if(NOT exact)
    string(REGEX MATCH "compiled with [^\"\r\n]*" reason "${output}")
    if(reason STREQUAL "")
      set(reason "the compiler failed on it:\n${output}")
    endif()
    string(TOUPPER "CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}" config_flags)
    message(FATAL_ERROR "torus: the frames' arithmetic would change: ${reason}. Take the flag "
                        "out of CMAKE_CXX_FLAGS (${CMAKE_CXX_FLAGS}) or ${config_flags} "
                        "(${${config_flags}}).")
  endif()
endfunction()
torus_refuse_arithmetic_flags()

# Linking with -ffast-math, -Ofast or -funsafe-math-optimizations adds crtfastmath.o, which
# sets flush-to-zero and denormals-are-zero at start: the program must not change the
# floating-point environment. The compiler driver says whether the user's flags, on the
# link line as CMake writes it, would add it.
function(torus_refuse_fast_math_runtime)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ${CMAKE_EXE_LINKER_FLAGS} "
            "${CMAKE_EXE_LINKER_FLAGS_${config}}")
  string(CONCAT flags ${flags})
  separate_arguments(arguments NATIVE_COMMAND "${flags}")
  if(CMAKE_CXX_COMPILER_TARGET)
    list(PREPEND arguments --target=${CMAKE_CXX_COMPILER_TARGET})
  endif()
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/torus_exact_arithmetic)
  file(WRITE ${dir}/empty.o "")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${arguments} "-###" ${dir}/empty.o -o ${dir}/probe
                  OUTPUT_VARIABLE driver ERROR_VARIABLE driver)
  if(driver MATCHES "crtfastmath")
    string(REGEX MATCHALL "-Ofast|-ffast-math|-funsafe-math-optimizations|-mdaz-ftz" named "${flags}")
    list(JOIN named " " named)
    message(FATAL_ERROR "torus: the link would add crtfastmath.o (${named}), which changes the "
                        "floating-point environment at start. Take the flag out of the link "
                        "flags: ${flags}")
  endif()
endfunction()
torus_refuse_fast_math_runtime()

# The portable kernel everywhere, the compiler vectorising it for the processor's own vector
# unit; AVX2 and AVX-512 kernels beside it on x86-64, chosen at run time.
set(TORUS_KERNELS portable)
torus_check_target(TORUS_TARGET_X86_64 "#ifndef __x86_64__\n#error\n#endif")
if(TORUS_TARGET_X86_64)
  list(APPEND TORUS_KERNELS avx2 avx512)
  set(TORUS_KERNEL_FLAGS_avx2 -mavx2)
  set(TORUS_KERNEL_FLAGS_avx512 -mavx512f -mavx512vl -mavx512bw -mavx512dq -mprefer-vector-width=512)
  if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Windows keeps the stack 16-byte aligned, short of what GCC's aligned AVX spills need:
    # GNU as writes them as unaligned moves. Clang realigns its own stack, and its
    # assembler has no such option.
    list(APPEND TORUS_KERNEL_FLAGS_avx2 -Wa,-muse-unaligned-vector-move)
    list(APPEND TORUS_KERNEL_FLAGS_avx512 -Wa,-muse-unaligned-vector-move)
  endif()
endif()
message(STATUS "torus kernels: ${TORUS_KERNELS}")
