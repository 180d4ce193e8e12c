# Links the program for the web page: app/CMakeLists.txt includes this for a WebAssembly build.
# The main loop never returns, so the program yields to the browser through ASYNCIFY.
target_link_libraries(gasbox PRIVATE gasbox_browser)
target_compile_definitions(gasbox PRIVATE GASBOX_BROWSER_HOST=1)
set_target_properties(gasbox PROPERTIES SUFFIX ".js")
target_link_options(gasbox PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=FS
  -sENVIRONMENT=web
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/FONTS.FNT@/FONTS.FNT")
set_property(TARGET gasbox APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/data/FONTS.FNT)
