# The web page: the platform-free libraries as on Linux and the browser
# platform in web/, compiled to WebAssembly by Debian's emscripten, beside
# the page that loads them. Included by the top-level CMakeLists.txt when
# building with emscripten's toolchain (web/build.sh).
set(KELMOTH_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
file(GLOB KELMOTH_WEB_SOURCES CONFIGURE_DEPENDS ${KELMOTH_WEB_DIR}/*.cpp)
add_executable(kelmoth ${KELMOTH_WEB_SOURCES})
target_link_libraries(kelmoth PRIVATE kelmoth_logic)
set_target_properties(kelmoth PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The browser only: no file system, no threads; the memory grows if a huge
# window asks for it.
target_link_options(kelmoth PRIVATE
  -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB
  -sEXPORTED_FUNCTIONS=_main,_kelmoth_turn,_kelmoth_input,_kelmoth_draw
  --pre-js ${KELMOTH_WEB_DIR}/page_state.js --js-library ${KELMOTH_WEB_DIR}/page.js)
set_property(TARGET kelmoth APPEND PROPERTY LINK_DEPENDS ${KELMOTH_WEB_DIR}/page_state.js ${KELMOTH_WEB_DIR}/page.js)
configure_file(${KELMOTH_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
