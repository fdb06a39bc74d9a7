# Precompiled headers: the standard headers nearly every file includes, and for the test programs
# gtest and gmock too, parsed once per configuration and reused by every library and test program.
# ON: every library and test program; TESTS: the test programs only, so the libraries still show a
# file that leaves out a standard include; OFF: none.
set(TRUCO_PCH ON CACHE STRING "Precompile the common standard and test headers: ON, TESTS or OFF")
set_property(CACHE TRUCO_PCH PROPERTY STRINGS ON TESTS OFF)
set(TRUCO_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <filesystem> <functional> <list> <map>
  <memory> <optional> <random> <set> <string> <string_view> <unordered_map> <utility> <variant>
  <vector>)
# The test programs' own optimisation, after the flags every file gets (see truco_tests).
if(TRUCO_SANITIZE)
  set(TRUCO_TEST_OPTIMISE $<$<CONFIG:Release>:-O1> $<$<CONFIG:Debug>:-O0>)
else()
  set(TRUCO_TEST_OPTIMISE $<$<CONFIG:Release>:-O1>)
endif()
if(TRUCO_PCH)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang stamps a precompiled header with its headers' mtimes and refuses it when one changes; a
    # package update that only touches a system header then fails every file with ccache's cached
    # copy. Without the stamp the header is checked by content, as ccache does.
    add_compile_options(-Xclang -fno-pch-timestamp)
  endif()
  set(_pch_source ${CMAKE_BINARY_DIR}/truco_pch.cpp)
  if(NOT EXISTS ${_pch_source})
    file(WRITE ${_pch_source} "")
  endif()
  if(NOT TRUCO_PCH STREQUAL "TESTS")
    add_library(truco_pch OBJECT ${_pch_source})
    target_precompile_headers(truco_pch PRIVATE ${TRUCO_PCH_HEADERS})
  endif()
  if(TRUCO_TESTS)
    add_library(truco_test_pch OBJECT ${_pch_source})
    target_link_libraries(truco_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(truco_test_pch PRIVATE ${TRUCO_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    # As the test programs that reuse it (see truco_tests).
    target_compile_options(truco_test_pch PRIVATE ${TRUCO_TEST_OPTIMISE})
  endif()
endif()

# truco_library(NAME [EXCLUDE regexes...] [DEPS targets...])
# Builds every .cpp of the calling folder (recursively, tests and EXCLUDE matches left out) into one library.
function(truco_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testdata/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    if(TRUCO_PCH AND NOT TRUCO_PCH STREQUAL "TESTS")
      target_precompile_headers(${name} REUSE_FROM truco_pch)
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The suites whose tests run for tens of seconds under the sanitizers (whole matches, an app's road,
# real server processes). A fresh build folder has no timing history, so ctest would start tests in
# the order they are defined and one of these near the end would keep the run waiting on it alone:
# they get a COST, so they start first. Once ctest has timed a run it orders by its own figures.
set(TRUCO_SLOW_TEST_SUITES
  AccountRoad BackendProcess DamagedDataFolder DeveloperPanelTest GameRecords LateJoin Load LoginScene
  LoopbackMatches MenuAccountTest MenuCharactersTest MenuDecksTest MenuExtrasTest MenuLobbyTest MenuProfileTest
  MenuRoad MenuSettingsTest MenuShopRoad MenuShopTest MenuTrophyRoad MenuVoicesTest MenuWheelsTest
  MenuWorldMapTest ObjectiveReachedViewTest OfflineMatches OnlineMatch PlayerBoxView PlayerRecordsApp Quiet
  ScriptedPointerEnd SharedLobbyMatch StakeRoomApp StartupChain TableLevelScreenshots TcpTest
  Variants/ScriptedPointerMatch)

# Appends to a test include file what gives the slow tests of the list LIST_VAR their COST, also
# under a prefix (remote_backend.Suite.Test).
function(_truco_append_test_costs file list_var)
  list(JOIN TRUCO_SLOW_TEST_SUITES "|" slow)
  file(APPEND ${file}
    "foreach(t IN LISTS ${list_var})\n"
    "  if(t MATCHES \"(^|\\\\.)(${slow})\\\\.\")\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES COST 100)\n"
    "  endif()\n"
    "endforeach()\n")
endfunction()

# truco_tests(NAME LABELS top sub [EXCLUDE regexes...] [DEPS targets...])
# One test program from the folder's *_test.cpp files (EXCLUDE matches left out); every test carries
# both labels.
function(truco_tests name)
  if(NOT TRUCO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LABELS;DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(TRUCO_PCH)
    target_precompile_headers(${name} REUSE_FROM truco_test_pch)
  endif()
  # The test programs' own code needs no full optimisation in Release: what a Release run checks is the
  # optimised libraries without assertions, and -O1 compiles the heavy test files about a quarter faster.
  # Under the sanitizers the code under test gets -O1 and the test programs' own code none.
  target_compile_options(${name} PRIVATE ${TRUCO_TEST_OPTIMISE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TRUCO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    TEST_LIST ${name}_TESTS
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
  # gtest_discover_tests splits a list of labels, so both are set once the tests are known.
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
    "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
  _truco_append_test_costs(${label_file} ${name}_TESTS)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# truco_tests_with_env(NAME PREFIX prefix ENV "VAR=value" LABELS top sub)
# Registers the tests of NAME (made by truco_tests) once more, run with ENV and named PREFIX.Suite.Test.
function(truco_tests_with_env name)
  if(NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(ARG "" "PREFIX;ENV" "LABELS" ${ARGN})
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}."
    TEST_LIST ${name}_${ARG_PREFIX}_TESTS
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_${ARG_PREFIX}_labels.cmake)
  file(WRITE ${label_file}
    "if(${name}_${ARG_PREFIX}_TESTS)\n  set_tests_properties(\${${name}_${ARG_PREFIX}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
  _truco_append_test_costs(${label_file} ${name}_${ARG_PREFIX}_TESTS)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# The PostgreSQL server that the record tests of one run share: a ctest fixture (pg_server) that
# starts it before them and stops it after, so no test process sets up a server of its own. Only
# where the PostgreSQL binaries are installed; elsewhere those variants are not registered.
file(GLOB TRUCO_PG_INITDB /usr/lib/postgresql/*/bin/initdb)
set(TRUCO_PG_TEST_DIR ${CMAKE_BINARY_DIR}/pg-test-server)
function(truco_pg_test_server)
  if(NOT TRUCO_TESTS)
    return()
  endif()
  add_executable(pg-test-server ${CMAKE_CURRENT_SOURCE_DIR}/pg-test-server/main.cpp)
  target_link_libraries(pg-test-server PRIVATE platform_backend)
  if(NOT TRUCO_PG_INITDB)
    message(STATUS "PostgreSQL is not installed: the record tests run on SQLite only")
    return()
  endif()
  add_test(NAME pg_server_start COMMAND pg-test-server start ${TRUCO_PG_TEST_DIR})
  add_test(NAME pg_server_stop COMMAND pg-test-server stop ${TRUCO_PG_TEST_DIR})
  set_tests_properties(pg_server_start PROPERTIES FIXTURES_SETUP pg_server LABELS "platform;backend")
  set_tests_properties(pg_server_stop PROPERTIES FIXTURES_CLEANUP pg_server LABELS "platform;backend")
endfunction()

# truco_tests_on_postgresql(NAME PREFIX prefix [FILTER gtest-filter] ENV "VAR=value" LABELS top sub)
# Registers the tests of NAME once more, their backend servers keeping the records on the run's
# PostgreSQL server (named PREFIX.Suite.Test).
function(truco_tests_on_postgresql name)
  if(NOT TARGET ${name} OR NOT TRUCO_PG_INITDB)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PREFIX;ENV;FILTER" "LABELS" ${ARGN})
  set(filter "")
  if(ARG_FILTER)
    set(filter TEST_FILTER ${ARG_FILTER})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}."
    TEST_LIST ${name}_${ARG_PREFIX}_TESTS
    ${filter}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
  set(environment "TRUCO_TEST_PG_DIR=${TRUCO_PG_TEST_DIR}")
  if(ARG_ENV)
    set(environment "${ARG_ENV};${environment}")
  endif()
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_${ARG_PREFIX}_labels.cmake)
  file(WRITE ${label_file}
    "if(${name}_${ARG_PREFIX}_TESTS)\n  set_tests_properties(\${${name}_${ARG_PREFIX}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${environment}\" FIXTURES_REQUIRED pg_server)\nendif()\n")
  _truco_append_test_costs(${label_file} ${name}_${ARG_PREFIX}_TESTS)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
endfunction()

# truco_tests_use_pg_server(NAME REGEX regex)
# The tests of NAME whose names match take their PostgreSQL databases from the run's server instead
# of each starting one (a ctest test is a process of its own).
function(truco_tests_use_pg_server name)
  if(NOT TARGET ${name} OR NOT TRUCO_PG_INITDB)
    return()
  endif()
  cmake_parse_arguments(ARG "" "REGEX" "" ${ARGN})
  set(pg_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_pg_server.cmake)
  file(WRITE ${pg_file}
    "foreach(t IN LISTS ${name}_TESTS)\n"
    "  if(t MATCHES \"${ARG_REGEX}\")\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"TRUCO_TEST_PG_DIR=${TRUCO_PG_TEST_DIR}\" FIXTURES_REQUIRED pg_server)\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${pg_file})
endfunction()
