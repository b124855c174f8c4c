# add_project_test(<name> LIBS <libraries...> SOURCES <files...> [PRECOMPILE <headers...>])
# Builds one GoogleTest executable and registers each of its tests with CTest,
# running in the directory of the test sources so fixtures resolve as data/...
# GoogleTest and the PRECOMPILE headers (written <dir/header.h>) are compiled
# once into a precompiled header for all of the program's sources (programs of
# more than one source).
include(GoogleTest)

function(add_project_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;PRECOMPILE" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  list(LENGTH ARG_SOURCES nmbSources)
  if(nmbSources GREATER 1)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${ARG_PRECOMPILE})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=UTC")
endfunction()
