# The browser build: the program, the web host and the page as static files in site/ of the
# build folder, which any web server can serve: index.html, index.js and index.wasm, the web app's
# manifest and icons, and the service worker that keeps them for offline play, each also
# precompressed beside it (.gz and .br). The web preset builds it with emscripten's toolchain;
# node runs the generators (the fonts, the page's facts, the icons, the service worker) at build
# time.

# The page's facts that the program knows (tools/pagegen): the generator is the program's own
# code, built like the font generator.
add_executable(pagegen tools/pagegen/pagegen.cpp)
target_include_directories(pagegen PRIVATE src)

# The icons of the web app: the desktop's icon generator (tools/icongen), the mine of the cells.
add_executable(icongen tools/icongen/icongen.cpp)
target_link_libraries(icongen PRIVATE vordelimus_screen)

# The generators read and write the real files of the build machine under node.
# emscripten's JS optimizer runs under node at every link and needs Debian's node modules (acorn);
# the preset sets NODE_PATH too, but a plain "cmake --build build/web" would lack it.
set(WEB_LINK_ENV "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
foreach(generator fontgen pagegen icongen)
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
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -sMINIFY_HTML=0 --shell-file ${WEB_SHELL})

# The web app around the page: its manifest, and its icons drawn as the desktop's are, at the two
# sizes an installed web app asks for and as the page's scalable favicon.
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_APP_FILES ${WEB_SITE}/manifest.webmanifest)
add_custom_command(OUTPUT ${WEB_SITE}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/platform/web/manifest.webmanifest
          ${WEB_SITE}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/manifest.webmanifest)
foreach(size 192 512)
  add_custom_command(OUTPUT ${WEB_SITE}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE}
    COMMAND icongen png ${size} ${WEB_SITE}/icon-${size}.png
    DEPENDS icongen
    COMMENT "Drawing the web app's ${size} px icon from the mine sprite")
  list(APPEND WEB_APP_FILES ${WEB_SITE}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${WEB_SITE}/icon.svg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE}
  COMMAND icongen svg ${WEB_SITE}/icon.svg
  DEPENDS icongen
  COMMENT "Drawing the page's scalable icon from the mine sprite")
list(APPEND WEB_APP_FILES ${WEB_SITE}/icon.svg)

# Last, once everything else is in the site: the service worker, with the cache named from the
# site's contents, and each file precompressed beside it (tools/sitegen).
find_program(VORDELIMUS_NODE NAMES node nodejs REQUIRED)
set(WEB_SITE_STAMP ${CMAKE_BINARY_DIR}/generated/site.stamp)
add_custom_command(OUTPUT ${WEB_SITE_STAMP}
  BYPRODUCTS ${WEB_SITE}/sw.js
  COMMAND ${VORDELIMUS_NODE} ${CMAKE_SOURCE_DIR}/tools/sitegen/sitegen.mjs ${WEB_SITE}
          ${CMAKE_SOURCE_DIR}/src/platform/web/service_worker.js
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_SITE_STAMP}
  DEPENDS vordelimus ${WEB_APP_FILES} ${CMAKE_SOURCE_DIR}/tools/sitegen/sitegen.mjs
          ${CMAKE_SOURCE_DIR}/src/platform/web/service_worker.js
  COMMENT "Writing the service worker and precompressing the site")
add_custom_target(vordelimus_site ALL DEPENDS ${WEB_SITE_STAMP})
