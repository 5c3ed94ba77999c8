# Writes torus.html: the page's template with xterm.js's style and script, the page's own
# scripts, the module in hexadecimal, the notices and the version put in their places.
# Usage: cmake -DSOURCE=web -DXTERM=xterm.js -DLICENSE=file [-DNOTICE=file] -DMODULE=torus.wasm
#              -DVERSION=version -DOUTPUT=torus.html -P one_file.cmake
# NOTICE, where given, names the libraries linked into the module and carries their notices.
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE}/torus.html page)
string(REPLACE "@TORUS_VERSION@" "${VERSION}" page "${page}")

# The page's scripts and xterm.js are one module: xterm.js's class is named there, not exported.
file(READ ${XTERM}/lib/xterm.mjs xterm)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" xterm "${xterm}")
string(REGEX MATCHALL "export{[A-Za-z_$][A-Za-z0-9_$]* as Terminal}" exported "${xterm}")
list(LENGTH exported count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "xterm.js does not end by exporting its Terminal class alone")
endif()
string(REGEX REPLACE "export{([A-Za-z_$][A-Za-z0-9_$]*) as Terminal};?" "const Terminal=\\1;"
       xterm "${xterm}")
file(READ ${XTERM}/css/xterm.css style)
file(READ ${SOURCE}/wasi.js host)
file(READ ${SOURCE}/page.js script)
# The page's own scripts without their comments (each starts a line or follows two spaces,
# and no string of theirs holds "  //") and indents: fewer bytes to send.
foreach(text IN ITEMS host script)
  string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" ${text} "${${text}}")
  string(REGEX REPLACE "  +//[^\n]*" "" ${text} "${${text}}")
  string(REGEX REPLACE "\n[ ]+" "\n" ${text} "${${text}}")
endforeach()
foreach(text IN ITEMS xterm style host script)
  string(TOLOWER "${${text}}" lower)
  if(lower MATCHES "</(script|style)")
    message(FATAL_ERROR "a part of torus.html would end its element early")
  endif()
endforeach()

file(READ ${MODULE} module HEX)

file(READ ${XTERM}/LICENSE xterm_notice)
file(READ ${LICENSE} torus_notice)
set(notices "torus, and this page:\n\n${torus_notice}\nxterm.js, the terminal in this page:\n\n${xterm_notice}")
if(NOTICE)
  file(READ ${NOTICE} libraries_notice)
  string(APPEND notices "\n${libraries_notice}")
endif()
string(TOLOWER "${notices}" lower)
if(lower MATCHES "</script")
  message(FATAL_ERROR "a notice would end the element that carries it")
endif()

foreach(part IN ITEMS "/*@xterm.css@*/|style" "/*@xterm.js@*/|xterm" "/*@wasi.js@*/|host"
                      "/*@page.js@*/|script" "@torus.wasm@|module" "<!--@notices@-->|notices")
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 marker)
  list(GET part 1 variable)
  string(FIND "${page}" "${marker}" at)
  if(at LESS 0)
    message(FATAL_ERROR "torus.html has no place for ${marker}")
  endif()
  if(variable STREQUAL "notices")
    set(value "<script type=\"text/plain\" id=\"notices\">\n${notices}</script>")
  else()
    set(value "${${variable}}")
  endif()
  string(REPLACE "${marker}" "${value}" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
