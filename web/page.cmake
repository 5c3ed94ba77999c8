# The web page: one file, torus.html, that holds the page, its scripts, xterm.js (the version
# that web/package-lock.json pins; npm ci in web/ installs it, as scripts/setup test does, and
# the release runs it into a folder of its own), its style, the module and the notices they
# carry, so that it runs opened from a disk as well as from any static file server.
set(TORUS_WEB_MODULES ${CMAKE_CURRENT_LIST_DIR}/node_modules CACHE PATH
  "The node_modules folder that npm ci made from web/package-lock.json")
set(xterm ${TORUS_WEB_MODULES}/@xterm/xterm)
set(TORUS_WEB_NOTICE "" CACHE FILEPATH
  "Notices of the libraries linked into the module, which the page carries too (the release writes them)")
if(NOT EXISTS ${xterm}/lib/xterm.mjs)
  message(STATUS "torus: the web page left out: xterm.js not found (npm ci in web/ installs it, "
                 "as scripts/setup test does)")
  return()
endif()

set(TORUS_WEB_VERSION ${PROJECT_VERSION} CACHE STRING
  "The version the page shows (the release gives a snapshot's)")
set(page ${PROJECT_BINARY_DIR}/web)
set(sources ${CMAKE_CURRENT_LIST_DIR}/torus.html ${CMAKE_CURRENT_LIST_DIR}/wasi.js
            ${CMAKE_CURRENT_LIST_DIR}/page.js ${xterm}/lib/xterm.mjs ${xterm}/css/xterm.css
            ${xterm}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSE ${TORUS_WEB_NOTICE})
add_custom_command(OUTPUT ${page}/torus.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_LIST_DIR} -DXTERM=${xterm}
          -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DNOTICE=${TORUS_WEB_NOTICE}
          -DMODULE=$<TARGET_FILE:torus> -DVERSION=${TORUS_WEB_VERSION}
          -DOUTPUT=${page}/torus.html -P ${CMAKE_CURRENT_LIST_DIR}/one_file.cmake
  DEPENDS torus ${sources} ${CMAKE_CURRENT_LIST_DIR}/one_file.cmake VERBATIM)
add_custom_target(torus_web ALL DEPENDS ${page}/torus.html)
