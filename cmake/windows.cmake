# The Windows program: the platform-free libraries as on Linux, the Win32
# platform in win32/, and the resource table compiled by windres.
# Included by the top-level CMakeLists.txt when building for Windows.

# One .exe that runs on a bare Windows: the C++ and GCC runtimes and the
# threads library linked in, no DLL of the compiler's beside it; stripped.
enable_language(RC)

add_link_options(-static -static-libgcc -static-libstdc++ $<$<NOT:$<CONFIG:Debug>>:-s>)

# Hardened as the Linux build, as far as the target has it: stack
# protection and checked buffer functions (GCC's libssp, linked in). The
# linker marks the program for address randomisation and no-execute data
# by default.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)

# Windows keeps the stack 16-byte aligned, and GCC may spill 32- or 64-byte
# vector registers (the scaler's AVX steps) there with aligned moves: a
# fault on some starts on a real Windows, never under Wine, whose stacks
# happen to suit. The assembler makes every such move an unaligned one,
# which costs nothing on the processors that have the wide steps.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# Unicode throughout: the W calls, no ANSI code page in between.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)

# The resource section (win32/kelmoth.rc over assets/resource_rows.def). Its
# icon groups and images are files cut from assets/moon.ico at build time.
set(KELMOTH_MOON_RESOURCE_DIR ${CMAKE_BINARY_DIR}/moon_resources)
set(KELMOTH_MOON_RESOURCES moon_pointer.group application_icon.group moon_32.icon moon_16.icon)
list(TRANSFORM KELMOTH_MOON_RESOURCES PREPEND ${KELMOTH_MOON_RESOURCE_DIR}/)
add_custom_command(
  OUTPUT ${KELMOTH_MOON_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${CMAKE_SOURCE_DIR}/assets -DOUTPUT_DIR=${KELMOTH_MOON_RESOURCE_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/moon_resources.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/moon_resources.cmake ${CMAKE_SOURCE_DIR}/assets/moon.ico
          ${CMAKE_SOURCE_DIR}/assets/resource_ids.h
  COMMENT "Cutting the moon's icon images for the resource table")
add_custom_target(kelmoth_moon_resources DEPENDS ${KELMOTH_MOON_RESOURCES})
set(KELMOTH_RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/win32/kelmoth.rc)
set(KELMOTH_RESOURCE_FILES ${KELMOTH_MOON_RESOURCES} ${CMAKE_SOURCE_DIR}/assets/start.wav
    ${CMAKE_SOURCE_DIR}/assets/end.wav ${CMAKE_SOURCE_DIR}/assets/version.bin)
list(APPEND KELMOTH_RESOURCE_FILES ${CMAKE_SOURCE_DIR}/assets/resource_rows.def ${CMAKE_SOURCE_DIR}/assets/resource_ids.h
     ${CMAKE_SOURCE_DIR}/win32/kelmoth.manifest)

# Adds the resource table to a target; windres finds the files it names
# through the include folders.
function(kelmoth_add_resources target)
  target_sources(${target} PRIVATE ${KELMOTH_RESOURCE_SCRIPT})
  # Rebuilt when a file it names changes, in the target's own folder too
  # (source properties belong to a folder).
  set_property(SOURCE ${KELMOTH_RESOURCE_SCRIPT} TARGET_DIRECTORY ${target} PROPERTY OBJECT_DEPENDS
               "${KELMOTH_RESOURCE_FILES}")
  add_dependencies(${target} kelmoth_moon_resources)
  target_include_directories(${target} PRIVATE ${KELMOTH_MOON_RESOURCE_DIR} ${CMAKE_SOURCE_DIR})
endfunction()

# What runs once, at the start or the end (the command line's answers, the
# program's words, the pictures' decoder), is compiled for size: the .exe
# stays within its budget.
set_source_files_properties(${CMAKE_SOURCE_DIR}/program/command_line.cpp ${CMAKE_SOURCE_DIR}/core/program_words.cpp
                            ${CMAKE_SOURCE_DIR}/scene/picture_files.cpp
                            TARGET_DIRECTORY kelmoth_logic PROPERTIES COMPILE_OPTIONS -Os)

# The Win32 platform: everything in win32/ but program start.
file(GLOB KELMOTH_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/win32/*.cpp)
# (The resource table's reader is built into the assets' library.)
list(FILTER KELMOTH_PLATFORM_SOURCES EXCLUDE REGEX "/(main|terminate|resource_table)\\.cpp$")
add_library(kelmoth_platform STATIC ${KELMOTH_PLATFORM_SOURCES})
target_link_libraries(kelmoth_platform PUBLIC kelmoth_logic gdi32 user32 winmm ole32)

# The program, a GUI one: no console window opens with it.
# The terminate handler is linked into the program itself, ahead of the C++
# library, so that the library's own is never pulled in.
add_executable(kelmoth WIN32 ${CMAKE_SOURCE_DIR}/win32/main.cpp ${CMAKE_SOURCE_DIR}/win32/terminate.cpp)
target_link_libraries(kelmoth PRIVATE kelmoth_platform)
kelmoth_add_resources(kelmoth)
set_target_properties(kelmoth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The linker's map beside it: what each part weighs (tools/exe_sizes.py).
target_link_options(kelmoth PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/kelmoth.map)

if(BUILD_TESTING)
  add_subdirectory(tests/win32)
endif()
