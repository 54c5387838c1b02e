# The browser build: the program, the web host and the page as three static files in site/ of the
# build folder (index.html, index.js, index.wasm), which any web server can serve. The web preset
# builds it with emscripten's toolchain; node runs the generators (the fonts, the page's facts) at
# build time.

# The page's facts that the program knows (tools/pagegen): the generator is the program's own
# code, built like the font generator.
add_executable(pagegen tools/pagegen/pagegen.cpp)
target_include_directories(pagegen PRIVATE src)

# The generators read and write the real files of the build machine under node.
# emscripten's JS optimizer runs under node at every link and needs Debian's node modules (acorn);
# the preset sets NODE_PATH too, but a plain "cmake --build build/web" would lack it.
set(WEB_LINK_ENV "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
foreach(generator fontgen pagegen)
  target_link_options(${generator} PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
  set_property(TARGET ${generator} PROPERTY RULE_LAUNCH_LINK "${WEB_LINK_ENV}")
endforeach()

add_library(vordelimus_host_web STATIC ${CMAKE_SOURCE_DIR}/src/platform/web/web_host.cpp)
target_link_libraries(vordelimus_host_web PUBLIC vordelimus_platform vordelimus_web_keys)

# The page: shell.html with the facts written in; beside it, generated/facts.mjs, the facts the
# browser tests read (tests/web/support.mjs).
set(WEB_SHELL ${CMAKE_BINARY_DIR}/generated/shell.html)
set(WEB_TEST_FACTS ${CMAKE_BINARY_DIR}/generated/facts.mjs)
add_custom_command(OUTPUT ${WEB_SHELL} ${WEB_TEST_FACTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND pagegen ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html ${WEB_SHELL} ${WEB_TEST_FACTS}
  DEPENDS pagegen ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html
  COMMENT "Writing the program's facts into the page")
add_custom_target(vordelimus_page DEPENDS ${WEB_SHELL} ${WEB_TEST_FACTS})
add_executable(vordelimus src/main.cpp src/web_toplist.cpp)
add_dependencies(vordelimus vordelimus_page)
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
