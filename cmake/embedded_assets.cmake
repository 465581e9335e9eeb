# Writes the assembler file that copies asset files into a program's
# read-only data (assets/embedded_assets.S.in), and returns the files, for
# the build to depend on:
#   kelmoth_embedded_assets(<output .S> <files variable> name=file ...)
# Each `name` becomes the symbols kelmoth_asset_<name> and
# kelmoth_asset_<name>_size (assets/embedded_files.h).
function(kelmoth_embedded_assets output files_out)
  set(asset_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../assets)
  get_filename_component(asset_dir ${asset_dir} ABSOLUTE)
  set(files "")
  set(KELMOTH_EMBEDDED_LINES "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 file)
    list(APPEND files ${asset_dir}/${file})
    string(APPEND KELMOTH_EMBEDDED_LINES "kelmoth_asset ${name}, \"${asset_dir}/${file}\"\n")
  endforeach()
  configure_file(${asset_dir}/embedded_assets.S.in ${output} @ONLY)
  # .incbin is invisible to dependency scanning: name the files so a changed
  # asset rebuilds the object.
  set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS "${files}")
  set(${files_out} ${files} PARENT_SCOPE)
endfunction()
