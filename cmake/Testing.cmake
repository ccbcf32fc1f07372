# sv_add_gtest(name SOURCES a_test.cpp ... LIBS lib ...): one GoogleTest program,
# each of its tests registered with CTest (labels give the suite: platform, engine, ...).
if(SONVEL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(sv_add_gtest name)
  if(NOT SONVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120
               ENVIRONMENT "SONVEL_STAGE=${SV_STAGE_DIR}")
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
