# The number-format engine's tests; included from this folder's CMakeLists.
add_executable(numfmt_tests ${CMAKE_CURRENT_LIST_DIR}/numfmt_test.cpp)
target_link_libraries(numfmt_tests PRIVATE velmaris_tables GTest::gtest_main)
target_compile_definitions(numfmt_tests PRIVATE
  VELMARIS_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
velmaris_strict(numfmt_tests)
gtest_discover_tests(numfmt_tests)
