# Cross-building the Windows program on Debian with mingw-w64 (the -posix
# flavour, whose libstdc++ has std::thread), its tests run under Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELMOTH_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELMOTH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELMOTH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELMOTH_MINGW_TRIPLET}-windres)

# Headers and libraries come from the mingw sysroot only; programs (CMake's
# helpers, Wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELMOTH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs run under Wine, in the build folder's own Wine prefix
# (tests/win32/wine.sh makes it on first use).
get_filename_component(KELMOTH_WINE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELMOTH_WINE_SCRIPT} ${CMAKE_BINARY_DIR})
