# The web page, ready for any static file server: the page, its worker, the module and
# xterm.js, from the version that web/package-lock.json pins (npm ci in web/ installs it;
# scripts/setup test does).
set(TORUS_WEB_MODULES ${CMAKE_CURRENT_LIST_DIR}/node_modules CACHE PATH
  "The node_modules folder that npm ci made from web/package-lock.json")
set(xterm ${TORUS_WEB_MODULES}/@xterm/xterm)
if(NOT EXISTS ${xterm}/lib/xterm.mjs)
  message(STATUS "torus: the web page left out: xterm.js not found (npm ci in web/ installs it, "
                 "as scripts/setup test does)")
  return()
endif()

set(page ${PROJECT_BINARY_DIR}/web)
set(files "")
foreach(file IN ITEMS index.html page.js worker.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${file} ${page}/${file} COPYONLY)
  list(APPEND files ${page}/${file})
endforeach()
configure_file(${xterm}/css/xterm.css ${page}/xterm.css COPYONLY)
configure_file(${xterm}/LICENSE ${page}/xterm-LICENSE.txt COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${page}/LICENSE.txt COPYONLY)
# xterm.js as an ES module with a .js name, which every server sends as JavaScript; without
# its pointer to a source map that the page does not carry.
file(READ ${xterm}/lib/xterm.mjs module)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xterm}/lib/xterm.mjs)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" module "${module}")
file(WRITE ${page}/xterm.module.js "${module}")

add_custom_command(OUTPUT ${page}/torus.wasm
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:torus> ${page}/torus.wasm
  DEPENDS torus VERBATIM)
add_custom_target(torus_web ALL DEPENDS ${page}/torus.wasm)
