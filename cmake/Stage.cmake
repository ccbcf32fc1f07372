# The build lays out an installation tree in build/stage, so the program runs
# from the build folder with the layout it expects: the base directory is the
# parent of the program's bin folder. Shared libraries sit beside the program.
set(SV_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
foreach(_dir bin plugins vis lang skins doc cddb data)
  file(MAKE_DIRECTORY ${SV_STAGE_DIR}/${_dir})
endforeach()

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${SV_STAGE_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")
# Staged files carry exactly the search path of the installation. The one
# CMake would compute for the build tree ends in an empty entry, which the
# loader takes for the current folder: a library there would be loaded in
# place of ours, and every library is looked for there first.

# sv_stage_library(target): a shared library of the system, staged and installed into bin.
function(sv_stage_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${SV_STAGE_DIR}/bin
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION bin)
endfunction()

# sv_stage_program(target): a program of the system, staged and installed into bin.
function(sv_stage_program target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${SV_STAGE_DIR}/bin
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION bin)
endfunction()

# sv_stage_module(target folder): a loadable module (decoder, plug-in, visualisation)
# staged into folder (plugins, vis) with the system's file name kept as given.
function(sv_stage_module target folder)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${SV_STAGE_DIR}/${folder}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../bin")
  install(TARGETS ${target} LIBRARY DESTINATION ${folder})
endfunction()

# sv_stage_launcher(target): the small program at the root of the installation
# (base directory + "/sonvel"), beside bin/, whose libraries live in bin/.
function(sv_stage_launcher target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${SV_STAGE_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/bin")
  install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()

# sv_stage_data_files(folder target): every file below the calling folder's
# subfolders (not its CMakeLists.txt) copied into the stage's `folder` at build
# time by the custom target `target`, and installed to `folder`. The stage's
# copies are refreshed whenever a source file changes, so lines a test run
# appended to a staged file never outlive an edit of its source.
function(sv_stage_data_files folder target)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*)
  list(FILTER _files EXCLUDE REGEX "CMakeLists\\.txt$")
  set(_outputs)
  foreach(_file IN LISTS _files)
    set(_source ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
    set(_staged ${SV_STAGE_DIR}/${folder}/${_file})
    add_custom_command(OUTPUT ${_staged}
      COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${_staged}
      DEPENDS ${_source}
      VERBATIM)
    list(APPEND _outputs ${_staged})
    get_filename_component(_folder ${_file} DIRECTORY)
    install(FILES ${_source} DESTINATION ${folder}/${_folder})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${_outputs})
endfunction()
