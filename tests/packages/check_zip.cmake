# Packs the Windows build into its zip and checks what it holds: the program and the text
# on how to run it, its licence, and nothing else.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE result OUTPUT_QUIET)
file(GLOB zips ${WORK}/torus-*-windows-x86_64.zip)
if(NOT result EQUAL 0 OR NOT zips)
  message(FATAL_ERROR "no zip made")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" entries "${listing}")
list(REMOVE_ITEM entries "")
list(SORT entries)
if(NOT entries STREQUAL "LICENSE.txt;README.txt;torus.exe")
  message(FATAL_ERROR "the zip holds: ${entries}")
endif()
