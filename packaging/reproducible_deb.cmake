# Run by CPack once it has written the Debian package (CPACK_POST_BUILD_SCRIPTS),
# so that every build of one commit gives the same bytes. CPack stamps the
# container and the archives' members with the times it runs at and finds;
# dpkg-deb packs the package's own files and control again with every time
# SOURCE_DATE_EPOCH, the names sorted, root the owner, the modes Debian's
# and xz in one thread (whose output does not hang on the machine's cores).
# SOURCE_DATE_EPOCH is the environment's when set; else the last commit's;
# else, out of a tree without git, the changelog's newest entry's.

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_KELMOTH_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed)
    set(epoch "")
  endif()
endif()
if(epoch STREQUAL "")
  file(STRINGS "${CPACK_KELMOTH_SOURCE_DIR}/packaging/changelog" trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- [^>]*>  " "" released "${trailer}")
  execute_process(COMMAND date -u -d "${released}" +%s
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a count of seconds: '${epoch}'")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  # Modes as Debian wants them whatever the umask: 755 for folders and
  # programs, 644 for the rest.
  execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND find "${tree}" -exec touch --no-dereference --date=@${epoch} {} + COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE} --threads-max=1
                          --build "${tree}" "${package}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
