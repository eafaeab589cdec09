include(GoogleTest)
include(MiroletPch)

# Qt's test library defines the test's build and source folders for QFINDTESTDATA, which no
# test uses: as absolute paths they would make every clone's test objects differ, and the
# compiler cache miss them. They are given as the current folder instead.
if(TARGET Qt6::Test)
  get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  list(APPEND qt_test_definitions [[QT_TESTCASE_BUILDDIR="."]] [[QT_TESTCASE_SOURCEDIR="."]])
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
endif()

# mirolet_add_test(NAME SOURCES files... LIBS targets... [LABELS db|ui|unit...]
#                  [ENVIRONMENT VAR=value...] [SERIAL])
# SERIAL: the tests time what they see (pings, a watchdog, frames): CTest runs them with no other
# test beside them, where the rest run side by side.
# One GoogleTest executable; its tests are discovered when CTest runs (so window tests are
# listed under the X server that runs them). Database tests read MIROLET_TEST_DB_DIR.
function(mirolet_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # Window tests bring their own main() (a QApplication); the rest take GoogleTest's.
  if(NOT "mirolet_qt_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Window tests share one precompiled header; other tests of several files make their own.
  list(LENGTH T_SOURCES source_count)
  if("mirolet_qt_test_main" IN_LIST T_LIBS)
    mirolet_use_window_tests_header(${name})
  elseif(source_count GREATER 2)
    mirolet_precompile(${name} ${MIROLET_PCH_STANDARD} ${MIROLET_PCH_GTEST})
  endif()
  # A list passes through the discovery script only with its separators escaped.
  string(REPLACE ";" "\\;" labels "${T_LABELS}")
  # The environment is given by a launcher instead: the discovery script splits an ENVIRONMENT
  # list into separate properties, so that only its first variable was ever set. The launcher
  # also runs the listing of the tests, so that it sees what the tests see.
  if(T_ENVIRONMENT)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${T_ENVIRONMENT}")
  endif()
  set(serial "")
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300 ${serial})
endfunction()
