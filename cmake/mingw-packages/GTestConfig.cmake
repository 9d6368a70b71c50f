# GoogleTest for the mingw build: Debian ships its sources (libgtest-dev), built here with the
# cross compiler; its own CMake names them GTest::gtest and GTest::gtest_main.
if(NOT TARGET GTest::gtest)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()
set(GTest_FOUND TRUE)
