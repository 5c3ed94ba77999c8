# Disassembles the portable kernel as built for arm64 (OBJECT, with OBJDUMP) and fails
# unless the compiler vectorised the sweep for NEON: the projection's division, product and
# truncation on four binary32 lanes at once. No fused multiply-add may appear anywhere.
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${OBJECT}
  OUTPUT_VARIABLE code RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${OBJECT}: ${result}")
endif()
foreach(instruction IN ITEMS fdiv fmul fcvtzs)
  string(REGEX MATCHALL "[ \t]${instruction}[ \t]+v[0-9]+\\.4s" found "${code}")
  list(LENGTH found count)
  message(STATUS "${instruction} on four lanes: ${count}")
  if(count EQUAL 0)
    message(FATAL_ERROR "no ${instruction} on four binary32 lanes: the sweep is not vectorised")
  endif()
endforeach()
string(REGEX MATCHALL "[ \t](fmla|fmls|fmadd|fmsub|fnmadd|fnmsub)[ \t][^\n]*" fused "${code}")
if(fused)
  message(FATAL_ERROR "fused multiply-adds in the kernel: ${fused}")
endif()
