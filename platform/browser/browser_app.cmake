# Links the program for the web page: app/CMakeLists.txt includes this for a WebAssembly build.
# The main loop never returns, so the program yields to the browser through ASYNCIFY. Each
# start of the program on the page is a fresh instance made by createGasbox().
target_link_libraries(gasbox PRIVATE gasbox_browser)
target_compile_definitions(gasbox PRIVATE GASBOX_BROWSER_HOST=1)
set_target_properties(gasbox PROPERTIES SUFFIX ".js")
set(gasbox_web ${PROJECT_SOURCE_DIR}/web)
target_link_options(gasbox PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1
  -sEXPORT_NAME=createGasbox
  -sEXPORTED_RUNTIME_METHODS=FS
  -sENVIRONMENT=web
  "SHELL:--pre-js ${gasbox_web}/pre.js"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/FONTS.FNT@/FONTS.FNT")
set_property(TARGET gasbox APPEND PROPERTY LINK_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/FONTS.FNT ${gasbox_web}/pre.js)

# The page as a folder of static files: site/ at the top of the build (made at every build, so
# that an edited page file is there too).
set(gasbox_site ${CMAKE_BINARY_DIR}/site)
# The classic screen's files (classic.html and its modules; the classroom view's module copies
# its own). The demonstration recordings go in demos/, where the intro's links are made from;
# the icons are the program's own.
add_custom_target(gasbox_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gasbox_site}/demos
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          $<TARGET_FILE_DIR:gasbox>/gasbox.js $<TARGET_FILE_DIR:gasbox>/gasbox.wasm
          ${gasbox_web}/classic.html ${gasbox_web}/gasbox-page.js ${gasbox_web}/keys.js
          ${gasbox_web}/texts.js ${gasbox_web}/links.js ${gasbox_web}/lang.js ${gasbox_web}/sw.js
          ${gasbox_web}/manifest.webmanifest ${PROJECT_SOURCE_DIR}/packaging/icons/gasbox-64.png
          ${PROJECT_SOURCE_DIR}/packaging/icons/gasbox-128.png
          ${PROJECT_SOURCE_DIR}/packaging/icons/gasbox-256.png
          ${gasbox_site}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/data/maxwell.dem ${PROJECT_SOURCE_DIR}/data/barometric.dem
          ${PROJECT_SOURCE_DIR}/data/click.dem
          ${gasbox_site}/demos
  DEPENDS gasbox
  COMMENT "The classic screen's page in ${gasbox_site}")
