# add_project_test(<name> LIBS <libraries...> SOURCES <files...> [PRECOMPILE <headers...>]
#                  [ENVIRONMENT <VAR=value>] [TIMEOUT <seconds>])
# Builds one GoogleTest executable and registers each of its tests with CTest,
# running in the directory of the test sources so fixtures resolve as data/...,
# with TZ=UTC and the ENVIRONMENT variable set (one: the test discovery passes
# on no list of them), each test stopped after TIMEOUT seconds if given (grown
# in an instrumented build). A main() among the sources takes the place of
# GoogleTest's.
# GoogleTest and the PRECOMPILE headers (written <dir/header.h>) are compiled
# once into a precompiled header for all of the program's sources (programs of
# more than one source).
include(GoogleTest)

# Instrumented (sanitizer) builds run several times slower: a time limit that
# only guards against a hang grows by INSTRUMENTED_SLOWDOWN there, as the
# tests' own waits do (testSupport/instrumentedBuild.h).
if(SANITIZE STREQUAL "")
  set(INSTRUMENTED_SLOWDOWN 1)
else()
  set(INSTRUMENTED_SLOWDOWN 5)
endif()

# set_test_timeout(<seconds> <tests...>): the limit of each test, grown in an
# instrumented build.
function(set_test_timeout seconds)
  math(EXPR scaled "${seconds} * ${INSTRUMENTED_SLOWDOWN}")
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${scaled})
endfunction()

function(add_project_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "ENVIRONMENT;TIMEOUT" "LIBS;SOURCES;PRECOMPILE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_project_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  list(LENGTH ARG_SOURCES nmbSources)
  if(nmbSources GREATER 1)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${ARG_PRECOMPILE})
  endif()
  set(properties ENVIRONMENT "TZ=UTC")
  if(ARG_ENVIRONMENT)
    # Split at the first '=' only: the value may hold more.
    string(FIND "${ARG_ENVIRONMENT}" "=" split)
    string(SUBSTRING "${ARG_ENVIRONMENT}" 0 ${split} variable)
    math(EXPR valueStart "${split} + 1")
    string(SUBSTRING "${ARG_ENVIRONMENT}" ${valueStart} -1 value)
    set(modification "${variable}=set:${value}")
    list(APPEND properties ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  if(ARG_TIMEOUT)
    math(EXPR timeout "${ARG_TIMEOUT} * ${INSTRUMENTED_SLOWDOWN}")
    list(APPEND properties TIMEOUT ${timeout})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# add_file_failure_test(<name> ...): as add_project_test, for tests that make
# the program's own file calls fail (testSupport::FileFailures): its main runs
# the program with the file-call shim preloaded.
function(add_file_failure_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_project_test(${name} ${ARG_UNPARSED_ARGUMENTS}
    SOURCES ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/libs/testSupport/main/fileFailureTestMain.cpp)
endfunction()
