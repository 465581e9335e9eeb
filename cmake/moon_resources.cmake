# Cuts the moon's icon images out of assets/moon.ico and writes the icon
# groups that name them, as files for win32/kelmoth.rc:
#   cmake -DASSET_DIR=<assets> -DOUTPUT_DIR=<folder> -P moon_resources.cmake
# An icon group is the icon file's directory with each 16-byte entry's last
# field (the image's file offset, 4 bytes) replaced by the image's resource id
# (2 bytes), padded with zeros to a multiple of four.

file(READ ${ASSET_DIR}/moon.ico ICON HEX)
file(MAKE_DIRECTORY ${OUTPUT_DIR})

# The little-endian number of `width` bytes at byte `at` of ICON.
function(read_le at width out)
  set(value 0)
  math(EXPR last "${width} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR pos "2 * (${at} + ${i})")
    string(SUBSTRING "${ICON}" ${pos} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# `value` as `width` bytes of little-endian hex digits.
function(le_hex value width out)
  set(hex "")
  foreach(i RANGE 1 ${width})
    math(EXPR byte "${value} % 256" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR value "${value} / 256")
    string(SUBSTRING "${byte}" 2 -1 digits)
    string(LENGTH "${digits}" n)
    if(n EQUAL 1)
      set(digits "0${digits}")
    endif()
    string(APPEND hex "${digits}")
  endforeach()
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

# Writes hex digits to `file` as bytes, only if they changed (so windres
# does not run again for nothing). CMake writes no binary itself; coreutils'
# printf does.
function(write_bytes hex file)
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${file}.new COMMAND_ERROR_IS_FATAL ANY)
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

read_le(0 2 reserved)
read_le(2 2 kind)
read_le(4 2 count)
if(NOT reserved EQUAL 0 OR NOT kind EQUAL 1 OR count EQUAL 0)
  message(FATAL_ERROR "${ASSET_DIR}/moon.ico is not an icon file")
endif()

# The images, then the two groups over them: the moon pointer
# (moon_pointer.group) and the program file's icon (application_icon.group)
# differ in the image ids they name (win32/kelmoth.rc gives each its id).
set(IMAGE_NAMES moon_32.icon moon_16.icon)
# The groups' first image ids, as the program names them (each group's
# images have consecutive ids).
file(STRINGS ${ASSET_DIR}/resource_ids.h ID_LINES REGEX "^#define KELMOTH_[A-Z_]+_32 ")
foreach(line IN LISTS ID_LINES)
  string(REGEX REPLACE "^#define (KELMOTH_[A-Z_]+_32) +([0-9]+).*" "\\1;\\2" pair "${line}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  set(${name} ${value})
endforeach()
if(NOT KELMOTH_MOON_POINTER_32 OR NOT KELMOTH_APPLICATION_ICON_32)
  message(FATAL_ERROR "${ASSET_DIR}/resource_ids.h names no icon image ids")
endif()
foreach(group IN ITEMS "moon_pointer.group;${KELMOTH_MOON_POINTER_32}"
                       "application_icon.group;${KELMOTH_APPLICATION_ICON_32}")
  list(GET group 0 group_file)
  list(GET group 1 first_image)
  le_hex(${count} 2 count_hex)
  set(directory "00000100${count_hex}")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    math(EXPR entry "6 + 16 * ${i}")
    math(EXPR entry_pos "2 * ${entry}")
    string(SUBSTRING "${ICON}" ${entry_pos} 24 fields)
    math(EXPR size_at "${entry} + 8")
    math(EXPR offset_at "${entry} + 12")
    read_le(${size_at} 4 size)
    read_le(${offset_at} 4 offset)
    math(EXPR image_id "${first_image} + ${i}")
    le_hex(${image_id} 2 id_hex)
    string(APPEND directory "${fields}${id_hex}")
    math(EXPR image_pos "2 * ${offset}")
    math(EXPR image_digits "2 * ${size}")
    string(SUBSTRING "${ICON}" ${image_pos} ${image_digits} image)
    list(GET IMAGE_NAMES ${i} image_file)
    write_bytes("${image}" ${OUTPUT_DIR}/${image_file})
  endforeach()
  string(LENGTH "${directory}" digits)
  math(EXPR padding "(8 - ${digits} % 8) % 8")
  if(padding GREATER 0)
    string(REPEAT "0" ${padding} zeros)
    string(APPEND directory "${zeros}")
  endif()
  write_bytes("${directory}" ${OUTPUT_DIR}/${group_file})
endforeach()
