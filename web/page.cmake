# The web page: one file, torus.html, that holds the page, its script bundled with xterm.js
# (the version that web/package-lock.json pins; npm ci in web/ installs it, as scripts/setup
# test does, and the release runs it into a folder of its own) by esbuild into one minified
# module, xterm.js's style, the module and the notices they carry, so that it runs opened
# from a disk as well as from any static file server. web/bundle_page.py writes it.
set(TORUS_WEB_MODULES ${CMAKE_CURRENT_LIST_DIR}/node_modules CACHE PATH
  "The node_modules folder that npm ci made from web/package-lock.json")
set(xterm ${TORUS_WEB_MODULES}/@xterm/xterm)
if(NOT EXISTS ${xterm}/lib/xterm.mjs)
  message(STATUS "torus: the web page left out: xterm.js not found (npm ci in web/ installs it, "
                 "as scripts/setup test does)")
  return()
endif()
find_program(TORUS_ESBUILD esbuild)
find_package(Python3 COMPONENTS Interpreter)
if(NOT TORUS_ESBUILD OR NOT Python3_Interpreter_FOUND)
  message(STATUS "torus: the web page left out: esbuild or python3 not found (packages esbuild "
                 "and python3, which scripts/setup test installs)")
  return()
endif()

set(TORUS_WEB_VERSION "" CACHE STRING
  "The version the page shows, the one the release gives; empty: the source's")
if(NOT TORUS_WEB_VERSION)
  set(TORUS_WEB_VERSION ${TORUS_SOURCE_VERSION})
endif()
set(page ${PROJECT_BINARY_DIR}/web)
set(sources ${CMAKE_CURRENT_LIST_DIR}/torus.html ${CMAKE_CURRENT_LIST_DIR}/wasi.js
            ${CMAKE_CURRENT_LIST_DIR}/page.js ${xterm}/package.json ${xterm}/lib/xterm.mjs
            ${xterm}/css/xterm.css ${xterm}/LICENSE ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_BINARY_DIR}/NOTICE.txt)
# The notices of the libraries linked into the module, which the page carries too.
torus_notices(wasm ${TORUS_WEB_VERSION} OUTPUT NOTICE.txt
  ARGUMENTS --xterm ${xterm} --esbuild ${TORUS_ESBUILD})
add_custom_command(OUTPUT ${page}/torus.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/bundle_page.py
          --esbuild ${TORUS_ESBUILD} --template ${CMAKE_CURRENT_LIST_DIR}/torus.html
          --script ${CMAKE_CURRENT_LIST_DIR}/page.js --xterm ${xterm}
          --license ${PROJECT_SOURCE_DIR}/LICENSE --notice ${PROJECT_BINARY_DIR}/NOTICE.txt --module $<TARGET_FILE:torus>
          --set TORUS_VERSION=${TORUS_WEB_VERSION}
          --output ${page}/torus.html
  DEPENDS torus ${sources} ${CMAKE_CURRENT_LIST_DIR}/bundle_page.py VERBATIM)
add_custom_target(torus_web ALL DEPENDS ${page}/torus.html)
