# What the program of this build links in, and the texts an archive or the page owes for it,
# written by cmake/notices.py for the program as built (its compiler, libraries and their
# Debian packages): linked.json, which the release reads, and the OUTPUT texts, in the build
# folder. KIND is static, windows or wasm; VERSION the version they name; ARGUMENTS more of
# the script's.
find_program(TORUS_TEXTS_PYTHON python3)
function(torus_notices kind version)
  cmake_parse_arguments(PARSE_ARGV 2 notices "" "" "OUTPUT;ARGUMENTS")
  set(script ${PROJECT_SOURCE_DIR}/cmake/notices.py)
  file(GLOB texts ${PROJECT_SOURCE_DIR}/cmake/texts/*.txt)
  add_custom_command(OUTPUT linked.json ${notices_OUTPUT}
    COMMAND ${TORUS_TEXTS_PYTHON} ${script} ${kind} --version ${version}
            --compiler ${CMAKE_CXX_COMPILER} --program $<TARGET_FILE:torus>
            --out ${PROJECT_BINARY_DIR} ${notices_ARGUMENTS}
    DEPENDS torus ${script} ${texts} VERBATIM)
  add_custom_target(torus_notices ALL DEPENDS linked.json ${notices_OUTPUT})
endfunction()
