# Building the web page with Debian's emscripten:
#   cmake -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# Debian's package brings its system libraries already built; its link step
# runs node scripts that need the acorn parser, which Debian keeps in
# /usr/share/nodejs, off node's own search path.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The asset files go in through an assembler file, which emcc assembles as
# the clang it runs.
set(CMAKE_ASM_COMPILER_ID Clang)
