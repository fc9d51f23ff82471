# Helpers shared by every folder of the tree.

# Warnings for our own code only.
function(vidcraft_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vidcraft_library(<name> SOURCES ... [DEPS ...])
# One static library per folder; the folder's root is its include root so that
# callers write #include "platform/base/guid.h" style paths from the tree top.
function(vidcraft_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  vidcraft_warnings(${name})
endfunction()

# vidcraft_tests(<label> SOURCES ... DEPS ...)
# One test executable per folder, discovered by CTest and labelled with the folder.
function(vidcraft_tests label)
  if(NOT VIDCRAFT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  string(REPLACE "/" "_" exe "${label}_tests")
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${exe} PRIVATE
    VIDCRAFT_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  vidcraft_warnings(${exe})
  gtest_discover_tests(${exe}
    PROPERTIES LABELS "${label}" TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
  # The whole binary in one process and in random order, for the second pass
  # of scripts/test: what one test leaves behind (in a table, or at the
  # address of a record it freed) reaches the tests after it, as it would in
  # the program. Only `ctest -C Shuffled` runs it; plain ctest runs each test
  # alone. GTEST_RANDOM_SEED repeats an order that failed.
  add_test(NAME ${exe}_shuffled COMMAND ${exe} --gtest_shuffle CONFIGURATIONS Shuffled)
  set_tests_properties(${exe}_shuffled PROPERTIES LABELS "${label};shuffled" TIMEOUT 900)
endfunction()
