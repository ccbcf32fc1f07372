# sv_add_gtest(name LABEL suite SOURCES a_test.cpp ... LIBS lib ... [SANITIZE thread address]):
# one GoogleTest program, each of its tests registered with CTest. LABEL gives
# the suite (platform, engine, ...). SANITIZE names the sanitizers the program
# also runs under in ./test.sh: its tests get the label thread-sanitizer or
# address-sanitizer, and the target sanitizer-tests builds every program that
# a sanitizer build runs.
if(SONVEL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  if(SANITIZE)
    add_custom_target(sanitizer-tests)
  endif()
endif()

function(sv_add_gtest name)
  if(NOT SONVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS;SANITIZE" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(_labels ${T_LABEL})
  foreach(_sanitizer IN LISTS T_SANITIZE)
    if(NOT _sanitizer MATCHES "^(thread|address)$")
      message(FATAL_ERROR "sv_add_gtest(${name}): unknown sanitizer '${_sanitizer}'")
    endif()
    list(APPEND _labels ${_sanitizer}-sanitizer)
    if(SANITIZE MATCHES "${_sanitizer}")
      add_dependencies(sanitizer-tests ${name})
    endif()
  endforeach()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120
               ENVIRONMENT "SONVEL_STAGE=${SV_STAGE_DIR}")
  if(T_SANITIZE)
    # The discovery passes its properties on as a flat list, which cannot
    # carry a second label; a script CTest runs after it labels the tests it
    # found (their names are in <name>_TESTS).
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${_script}
      "foreach(_test IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${_test}\" PROPERTIES LABELS \"${_labels}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
  endif()
endfunction()

# sv_check_exports(target names_file): a test that the shared library exports
# every name listed in the file.
function(sv_check_exports target names_file)
  if(NOT SONVEL_TESTS)
    return()
  endif()
  add_test(NAME ${target}_exports
           COMMAND ${PROJECT_SOURCE_DIR}/tools/check-exports.sh $<TARGET_FILE:${target}> ${names_file})
  set_tests_properties(${target}_exports PROPERTIES LABELS "exports")
endfunction()
