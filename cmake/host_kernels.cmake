# Which of the kernels this build ships the processor it is built on cannot run: asked of
# the processor itself by a probe built and run at configure time (x86-64 builds alone ship
# more than the portable kernel).

# Sets VAR to the shipped kernels, of TORUS_KERNELS, that this processor cannot run.
function(torus_kernels_this_processor_lacks var)
  set(lacking "")
  if(CMAKE_CROSSCOMPILING OR NOT TORUS_TARGET_X86_64)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set(features_avx2 "avx2")
  set(features_avx512 "avx512f;avx512vl;avx512bw;avx512dq")
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/torus_host_kernels)
  foreach(kernel IN LISTS TORUS_KERNELS)
    if(kernel STREQUAL "portable")
      continue()
    endif()
    set(checks "")
    foreach(feature IN LISTS features_${kernel})
      string(APPEND checks " && __builtin_cpu_supports(\"${feature}\")")
    endforeach()
    file(WRITE ${dir}/${kernel}.cpp
      "int main() { __builtin_cpu_init(); return (1${checks}) ? 0 : 1; }\n")
    try_run(runs compiles ${dir}/${kernel} ${dir}/${kernel}.cpp)
    if(NOT compiles OR NOT runs EQUAL 0)
      list(APPEND lacking ${kernel})
    endif()
  endforeach()
  message(STATUS "torus: kernels this processor cannot run: ${lacking}")
  set(${var} "${lacking}" PARENT_SCOPE)
endfunction()
