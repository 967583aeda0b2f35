# nv_add_test(<name> SOURCES ... LIBS ... [GUI] [DB [PG_EXCLUDE <patterns>]])
# One GoogleTest executable, discovered by ctest. GUI tests get a QApplication on the
# offscreen platform; the others a QCoreApplication.
#
# DB: the tests run on both database engines (tests/common/TestEngine.h): once on SQLite, and
# once more on the run's private PostgreSQL cluster under the same names with the suffix
# ".pg" (NV_TEST_ENGINE=pg:<cluster state file>, requiring the fixture nv_pg_cluster that
# starts and stops it). gtest_discover_tests splits a property's list value, so the engine is
# one variable (the GUI tests' main defaults QT_QPA_PLATFORM itself).
# Test suites whose name holds "SqliteOnly" run on SQLite alone, "PgOnly" on PostgreSQL alone;
# PG_EXCLUDE adds gtest patterns (Suite.*) left out of the PostgreSQL run.
set(NV_PG_STATE ${CMAKE_BINARY_DIR}/pgtest/cluster.env)

function(nv_add_test name)
  cmake_parse_arguments(T "GUI;DB" "" "SOURCES;LIBS;PG_EXCLUDE" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/GuiTestMain.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/TestMain.cpp)
  endif()
  # Every test may use the engine-neutral database fixtures; DB registers it on both engines.
  target_link_libraries(${name} PRIVATE ${T_LIBS} nv_testengine GTest::gtest Qt6::Core)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE NV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(env "QT_QPA_PLATFORM=offscreen;NV_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(NOT T_DB)
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${env}"
      TIMEOUT 300)
    return()
  endif()
  target_compile_definitions(${name} PRIVATE NV_TEST_DB=1)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*PgOnly*"
    PROPERTIES ENVIRONMENT "NV_TEST_ENGINE=sqlite"
    TIMEOUT 300)
  set(exclude "*SqliteOnly*")
  foreach(pattern IN LISTS T_PG_EXCLUDE)
    string(APPEND exclude ":${pattern}")
  endforeach()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "-${exclude}"
    TEST_SUFFIX ".pg"
    PROPERTIES ENVIRONMENT "NV_TEST_ENGINE=pg:${NV_PG_STATE}"
               FIXTURES_REQUIRED nv_pg_cluster
               TIMEOUT 300)
endfunction()
