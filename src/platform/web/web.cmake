# The browser build: the program, the web host and the page as three static files in site/ of the
# build folder (index.html, index.js, index.wasm), which any web server can serve. The web preset
# builds it with emscripten's toolchain; node runs the font generator at build time.

# The generator reads and writes the real files of the build machine under node.
target_link_options(fontgen PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)

# emscripten's JS optimizer runs under node at every link and needs Debian's node modules (acorn);
# the preset sets NODE_PATH too, but a plain "cmake --build build/web" would lack it.
set(WEB_LINK_ENV "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
set_property(TARGET fontgen PROPERTY RULE_LAUNCH_LINK "${WEB_LINK_ENV}")

add_library(vordelimus_host_web STATIC ${CMAKE_SOURCE_DIR}/src/platform/web/web_host.cpp)
target_link_libraries(vordelimus_host_web PUBLIC vordelimus_platform vordelimus_web_keys)

set(WEB_SHELL ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)
add_executable(vordelimus src/main.cpp)
target_link_libraries(vordelimus PRIVATE vordelimus_game vordelimus_host_web)
set_target_properties(vordelimus PROPERTIES OUTPUT_NAME index SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site LINK_DEPENDS ${WEB_SHELL})
# A wait suspends the whole call chain below it (asyncify): the nested menus need a larger stack
# for that than the default, and Pump is a virtual call, so indirect calls stay instrumented.
# ProgramExit is an exception, thrown through that chain.
set_property(TARGET vordelimus PROPERTY RULE_LAUNCH_LINK "${WEB_LINK_ENV}")
target_link_options(vordelimus PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS
  -sMINIFY_HTML=0 --shell-file ${WEB_SHELL})
