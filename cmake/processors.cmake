# Reads the table of Linux processors, cmake/processors.txt.

# Sets torus_processors to the presets of the table, in its order.
function(torus_processor_names)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/processors.txt lines REGEX "^[^# ]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(torus_processors ${names} PARENT_SCOPE)
endfunction()

# Sets torus_<field> (triplet, debian, qemu, compiler, tests, release, file, machine) to the fields of
# the processor whose preset is NAME; stops the configure where the table has no such line.
function(torus_processor name)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/processors.txt lines REGEX "^${name} ")
  if(NOT lines)
    message(FATAL_ERROR "torus: no processor ${name} in cmake/processors.txt")
  endif()
  string(REGEX REPLACE " +" ";" fields "${lines}")
  set(index 1)
  foreach(field IN ITEMS triplet debian qemu compiler tests release file machine)
    list(GET fields ${index} value)
    set(torus_${field} ${value} PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# Sets VAR to the command that runs a program of the processor whose GNU triplet is TRIPLET
# here under QEMU, its qemu-user program, which finds the processor's C library and loader in
# the cross compiler's root.
function(torus_processor_emulator var qemu triplet)
  set(${var} ${qemu} -L /usr/${triplet} PARENT_SCOPE)
endfunction()

# Sets torus_release to the release name of the processor whose machine (uname -m) is
# MACHINE; stops the configure where the table has no such line.
function(torus_processor_of_machine machine)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/processors.txt lines REGEX " ${machine}$")
  if(NOT lines)
    message(FATAL_ERROR "torus: no processor of machine ${machine} in cmake/processors.txt")
  endif()
  list(GET lines 0 line)
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(GET fields 0 preset)
  torus_processor(${preset})
  set(torus_release ${torus_release} PARENT_SCOPE)
endfunction()
