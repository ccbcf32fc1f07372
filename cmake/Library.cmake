# How every library of the system is built.
#
# sv_add_shared_library(name EXPORTS names_file SOURCES ... [PUBLIC libs...] [PRIVATE libs...])
#   The sources build once as the object library <name>_objects, which the
#   library's tests link to reach its internals. The shared library <name>
#   links those objects, lets only the names of names_file leave it, is
#   checked by a test to export every one of them, and is staged into bin/.
#   PUBLIC libraries are used by the library's headers and reach its users;
#   PRIVATE ones only its sources.
#
# sv_restrict_exports(target names_file)
#   The version script and the export check alone, for loadable modules.
#
# A names file lists one C name per line; a line "C++ pattern" keeps the C++
# names that match the pattern (as ld matches demangled names, for example
# "C++ sv::*"); blank lines and '#' comments are skipped. Everything else,
# the standard library's template instances included, stays inside.

function(sv_restrict_exports target names_file)
  file(STRINGS ${names_file} _lines)
  # Built as text: a ';' in a CMake list would split the entry.
  set(_c_block "")
  set(_cxx_block "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line MATCHES "^C\\+\\+ +(.+)$")
      # A pattern stays unquoted, or ld takes it literally; '?' stands for
      # the spaces of "typeinfo for", which an unquoted name cannot hold.
      string(REPLACE " " "?" _pattern "${CMAKE_MATCH_1}")
      string(APPEND _cxx_block "      ${_pattern};\n")
    elseif(NOT _line STREQUAL "")
      string(APPEND _c_block "    ${_line};\n")
    endif()
  endforeach()
  set(_map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  set(_text "{\n  global:\n${_c_block}")
  if(_cxx_block)
    string(APPEND _text "    extern \"C++\" {\n${_cxx_block}    };\n")
  endif()
  string(APPEND _text "  local: *;\n};\n")
  file(WRITE ${_map} "${_text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${names_file})
  target_link_options(${target} PRIVATE -Wl,--version-script=${_map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_map})
  sv_check_exports(${target} ${names_file})
endfunction()

function(sv_add_shared_library name)
  cmake_parse_arguments(L "" "EXPORTS" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name}_objects OBJECT ${L_SOURCES})
  target_link_libraries(${name}_objects PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${name}_objects PUBLIC ${L_PUBLIC})
  sv_restrict_exports(${name} ${L_EXPORTS})
  sv_stage_library(${name})
endfunction()
