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

# Sets torus_<field> (triplet, debian, qemu, compiler, tests, release, file, oldest, older,
# machine) to the fields of the processor whose preset is NAME; stops the configure where the
# table has no such line.
function(torus_processor name)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/processors.txt lines REGEX "^${name} ")
  if(NOT lines)
    message(FATAL_ERROR "torus: no processor ${name} in cmake/processors.txt")
  endif()
  string(REGEX REPLACE " +" ";" fields "${lines}")
  set(index 1)
  foreach(field IN ITEMS triplet debian qemu compiler tests release file oldest older machine)
    list(GET fields ${index} value)
    set(torus_${field} ${value} PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# Sets torus_preset to the preset of the processor whose machine (uname -m) is MACHINE, or
# to nothing where the table has no such line.
function(torus_preset_of_machine machine)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/processors.txt lines REGEX " ${machine}$")
  set(preset "")
  if(lines)
    list(GET lines 0 line)
    string(REGEX MATCH "^[^ ]+" preset "${line}")
  endif()
  set(torus_preset ${preset} PARENT_SCOPE)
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
  torus_preset_of_machine(${machine})
  if(NOT torus_preset)
    message(FATAL_ERROR "torus: no processor of machine ${machine} in cmake/processors.txt")
  endif()
  torus_processor(${torus_preset})
  set(torus_release ${torus_release} PARENT_SCOPE)
endfunction()

# Sets torus_needs to what the program released as RELEASE needs of its processor, the
# sentence of cmake/texts/processor-needs.txt; stops the configure where it has none.
function(torus_processor_needs release)
  set(list ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/texts/processor-needs.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines REGEX "^${release} ")
  if(NOT lines)
    message(FATAL_ERROR "torus: cmake/texts/processor-needs.txt says nothing of ${release}")
  endif()
  string(REGEX MATCH "^[^ ]+ +(.*)$" line "${lines}")
  set(torus_needs "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
