# Configures SOURCE in WORK, tests and all, with COMPILER behind a wrapper that refuses
# -march=native and -mcpu=native, as some riscv64 compilers do: the build must leave out
# what is built for this very processor, say so, and configure all the same.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(wrapper ${WORK}/refusing-c++)
file(WRITE ${wrapper} "#!/bin/sh
for argument in \"$@\"; do
  case \"$argument\" in
    -march=native | -mcpu=native) echo \"error: unknown argument: $argument\" >&2; exit 1 ;;
  esac
done
exec ${COMPILER} \"$@\"
")
file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_CXX_COMPILER=${wrapper}
          -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DTORUS_CROSS_CHECKS=OFF
          -DTORUS_BENCHMARKS=OFF -DTORUS_NATIVE=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with a compiler that takes no native flag failed:\n${output}")
endif()
if(NOT output MATCHES "takes neither -march=native nor -mcpu=native")
  message(FATAL_ERROR "configuring did not say that nothing is built for this processor:\n${output}")
endif()
