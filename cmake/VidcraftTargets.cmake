# Helpers shared by every folder of the tree.

# The batch checks (cmake/batch_check.py) run in every configuration.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Files per compiled batch (on average; up to twice as many), for test files
# and for each folder's library sources. A batch compiles the GoogleTest and
# standard headers, and the inline code they bring, once for several files;
# that is where most of a file's build time goes: every inline function a file
# uses (the standard library's, GoogleTest's, our headers') is compiled once per
# batch, so two batches of 6 to 12 files cost about a sixth more than one of 12
# to 24 (docs/building.md). 0 or 1 compiles each file alone (for tools that want
# one compile command per file); a very large number puts all of a group's files
# into one batch. scripts/test sets it from $VIDCRAFT_BATCH_FILES, else from the
# default here, whatever an earlier configure of the folder kept.
set(VIDCRAFT_BATCH_FILES 12 CACHE STRING "Files compiled together in one batch (0: each alone)")

# Warnings for our own code only.
function(vidcraft_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vidcraft_library(<name> SOURCES ... [DEPS ...] [SEPARATE ...])
# One static library per folder; the folder's root is its include root so that
# callers write #include "platform/base/guid.h" style paths from the tree top.
# The sources compile in batches, each folder's own (_vidcraft_library_batches);
# SEPARATE lists sources that compile alone.
function(vidcraft_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS;SEPARATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  vidcraft_warnings(${name})
  # The standard headers most of our sources include, parsed once for every
  # library: they are about two thirds of a typical source's compile time. Only
  # standard headers, so a source still fails to build when it forgets one of
  # ours, and so with GCC one header serves every library (the first owns it):
  # the libraries' flags are the same, and GCC accepts a precompiled header made
  # without a library's own definitions, which touch no standard header. (Clang,
  # the fuzz build's compiler, wants them alike: each library has its own there.)
  get_property(pch_owner GLOBAL PROPERTY VIDCRAFT_LIBRARY_PCH_OWNER)
  if(pch_owner AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${name} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${name} PRIVATE
      <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstring> <functional> <map>
      <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view>
      <unordered_map> <vector>)
    set_property(GLOBAL PROPERTY VIDCRAFT_LIBRARY_PCH_OWNER ${name})
  endif()
  set(separate "")
  foreach(source IN LISTS ARG_SEPARATE)
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND separate ${path})
  endforeach()
  set_property(TARGET ${name} PROPERTY VIDCRAFT_SEPARATE_SOURCES ${separate})
  # Batched once the folder's CMakeLists.txt has set every source's properties.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vidcraft_library_batches [[${name}]])")
endfunction()

# vidcraft_resources(<target> <description files>...)
# Compiles the target's resource descriptions (platform/resources/compiler/
# description.h) into a source of constant tables built into the target; the
# resources load by id through platform/resources. Their defines become
# constants in namespace <target>_ids of "<target>_resource_ids.h". A library's set is kept by
# the linker in every program that links the library, used by name or not.
function(vidcraft_resources target)
  set(files "")
  foreach(file IN LISTS ARGN)
    get_filename_component(path ${file} ABSOLUTE)
    list(APPEND files ${path})
  endforeach()
  string(MAKE_C_IDENTIFIER ${target} name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(ids ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/${name}_resource_ids.h)
  add_custom_command(OUTPUT ${out} ${ids}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources
    COMMAND vidcraft_rescomp ${name} ${out} ${ids} ${out}.d ${files}
    DEPENDS vidcraft_rescomp ${files}
    DEPFILE ${out}.d
    COMMENT "Compiling the resource descriptions of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out} ${ids})
  # The defines of the descriptions as constants: #include "<target>_resource_ids.h".
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  target_link_libraries(${target} PRIVATE platform_resources)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} INTERFACE "LINKER:--undefined=vidcraft_resources_${name}")
  endif()
endfunction()

# _vidcraft_batch_files(<out-var> <folder> <what> <sources>...)
# Puts the sources into batch files in <folder> that #include them by their path
# from the tree top (so a batch file reads the same in every checkout and the
# compiler cache can share it). A file's batch follows from a hash of its path
# and the number of batches, a power of two: adding or removing a file leaves
# every other batch as it was until the count doubles or halves. Files of a batch
# are one translation unit, so their file-local names must differ
# (docs/building.md). A batch of one compiles its file directly. Sets <out-var>
# to what is compiled: the batch files and the files alone in their batch. When
# there is more than one batch, <folder>/all.cpp includes every file, for
# vidcraft_batch_check.
function(_vidcraft_batch_files out folder what)
  set(sources ${ARGN})
  list(LENGTH sources count)
  if(VIDCRAFT_BATCH_FILES LESS_EQUAL 1 OR count LESS 2)
    # (Only this group's files: the groups of a library's subfolders lie below.)
    file(GLOB stale ${folder}/batch_*.cpp ${folder}/all.cpp)
    if(stale)
      file(REMOVE ${stale})
    endif()
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  # The most batches, a power of two, that still hold VIDCRAFT_BATCH_FILES files
  # on average (so between that and twice as many).
  set(batches 1)
  math(EXPR next "${batches} * 2 * ${VIDCRAFT_BATCH_FILES}")
  while(next LESS_EQUAL count)
    math(EXPR batches "${batches} * 2")
    math(EXPR next "${batches} * 2 * ${VIDCRAFT_BATCH_FILES}")
  endwhile()

  set(used "")
  set(relatives "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    string(MD5 hash "${relative}")
    string(SUBSTRING ${hash} 0 7 hash)
    math(EXPR batch "0x${hash} % ${batches}")
    list(APPEND members_${batch} ${relative})
    list(APPEND relatives ${relative})
    list(APPEND paths_${batch} ${path})
    list(APPEND used ${batch})
  endforeach()
  list(REMOVE_DUPLICATES used)

  set(compiled "")
  file(GLOB stale ${folder}/batch_*.cpp ${folder}/all.cpp)
  foreach(batch IN LISTS used)
    list(LENGTH members_${batch} size)
    if(size EQUAL 1)
      list(APPEND compiled ${paths_${batch}})
      continue()
    endif()
    list(SORT members_${batch})
    set(text "// Generated: ${what} compiled as one batch.\n")
    foreach(member IN LISTS members_${batch})
      string(APPEND text "#include \"${member}\"\n")
    endforeach()
    # Written only when it changes, so a new configure rebuilds nothing.
    set(file ${folder}/batch_${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    list(APPEND compiled ${file})
    list(REMOVE_ITEM stale ${file})
    set_source_files_properties(${paths_${batch}} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  if(batches GREATER 1)
    set(text "// Generated: every one of the ${what}, checked as one unit.\n")
    list(SORT relatives)
    foreach(member IN LISTS relatives)
      string(APPEND text "#include \"${member}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${folder}/all.cpp CONTENT "${text}" @ONLY)
    list(REMOVE_ITEM stale ${folder}/all.cpp)
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# vidcraft_batches(<target> <out-var> <sources>...)
# The test files of a target in batches (_vidcraft_batch_files), all of them one
# group. The test files stay listed (editors, dependency scans) but build through
# their batch.
function(vidcraft_batches target out)
  _vidcraft_batch_files(compiled ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches "test files" ${ARGN})
  set(${out} ${compiled} ${ARGN} PARENT_SCOPE)
endfunction()

# _vidcraft_library_batches(<target>)
# A library's sources in batches, each folder's files a group of their own: files
# of one folder share a batch, so a file-local name has to be distinct within its
# folder only. Runs at the end of the library's CMakeLists.txt (vidcraft_library
# defers it), when every source and its properties are known. A source with
# options or definitions of its own, a generated one, one that includes itself
# (Highway's per-target code), or one listed in SEPARATE compiles alone.
function(_vidcraft_library_batches target)
  if(VIDCRAFT_BATCH_FILES LESS_EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(separate ${target} VIDCRAFT_SEPARATE_SOURCES)
  set(groups "")
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT path MATCHES "\\.cpp$" OR NOT path MATCHES "^${PROJECT_SOURCE_DIR}/"
       OR path MATCHES "^${PROJECT_BINARY_DIR}/")
      continue()
    endif()
    if(separate AND path IN_LIST separate)
      continue()
    endif()
    set(own "")
    foreach(property GENERATED HEADER_FILE_ONLY COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                     INCLUDE_DIRECTORIES SKIP_PRECOMPILE_HEADERS)
      get_source_file_property(value ${path} ${property})
      if(value)
        set(own ${property})
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    # A source that includes itself once per instruction set (Highway's
    # foreach_target) has to be its own unit.
    file(STRINGS ${path} self_including LIMIT_COUNT 1 REGEX "^#define HWY_TARGET_INCLUDE")
    if(self_including)
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    get_filename_component(group ${relative} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${group}" id)
    list(APPEND group_${id} ${path})
    list(APPEND groups ${group})
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(units "")
  foreach(group IN LISTS groups)
    string(MAKE_C_IDENTIFIER "${group}" id)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/${group})
    _vidcraft_batch_files(compiled ${folder} "sources of ${group}" ${group_${id}})
    list(REMOVE_ITEM compiled ${group_${id}})
    if(compiled)
      target_sources(${target} PRIVATE ${compiled})
    endif()
    if(EXISTS ${folder}/all.cpp)
      list(APPEND units ${folder}/all.cpp)
    endif()
  endforeach()
  if(units)
    _vidcraft_check_units(${target} "the sources of @" ${units})
  endif()
endfunction()

# vidcraft_batch_check(<target>)
# Which files share a batch changes as files come and go, so a file-local name
# that two test files both define would break some later build of someone
# else. Checking (not compiling) all of the target's test files as one unit
# shows such a clash in the build that brings it in; it costs about a tenth of
# compiling them.
function(vidcraft_batch_check target)
  set(all ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/all.cpp)
  if(EXISTS ${all})
    _vidcraft_check_units(${target} "the test files of ${target}" ${all})
  endif()
endfunction()

# _vidcraft_check_units(<target> <what> <units>...)
# Checks each unit (an all.cpp of _vidcraft_batch_files) once <target> is built,
# through cmake/batch_check.py: a passing verdict is kept by a hash of the
# compile's inputs, so a build with nothing changed (a warm CI run in a fresh
# clone) does not check again. <what> names a unit's files; "@" in it stands for
# the unit's group.
function(_vidcraft_check_units target what)
  # The test builds switch GCC's anonymous-namespace fixture warning off; so does the check.
  set(no_subobject_warning "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(no_subobject_warning -Wno-subobject-linkage)
  endif()
  set(includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>")
  set(defines "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>;$<TARGET_PROPERTY:${target},VIDCRAFT_CHECK_DEFINITIONS>,EXCLUDE,^$>")
  set(stamps "")
  foreach(unit IN LISTS ARGN)
    get_filename_component(folder ${unit} DIRECTORY)
    file(RELATIVE_PATH group ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches ${folder})
    string(REPLACE "@" "${group}" comment "${what}")
    set(stamp ${folder}/all.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/batch_check.py ${stamp}
              ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER}
              "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
              "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>" ${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
              ${no_subobject_warning} ${unit}
      DEPENDS ${PROJECT_SOURCE_DIR}/cmake/batch_check.py
      DEPFILE ${stamp}.d
      COMMENT "Checking that ${comment} can share any batch"
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  # The check reads the headers that the target and the libraries it uses generate
  # (resource ids): it runs once the target is built, in every build of all targets. (As a
  # step before the target's compiles it could run before another target had written a
  # header it reads, and fail the build.)
  add_custom_target(${target}_batch_check ALL DEPENDS ${stamps})
  add_dependencies(${target}_batch_check ${target})
endfunction()

# vidcraft_tests(<label> SOURCES ... DEPS ...)
# One test executable per folder, discovered by CTest and labelled with the folder.
# Test code builds at -O0 (the libraries under test keep the configured
# optimisation): instrumented GoogleTest macros cost the optimiser far more
# than they gain at run time. The first test executable owns the precompiled
# GoogleTest and standard headers; the others reuse it.
function(vidcraft_tests label)
  if(NOT VIDCRAFT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  string(REPLACE "/" "_" exe "${label}_tests")
  vidcraft_batches(${exe} sources ${ARG_SOURCES})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  vidcraft_warnings(${exe})
  vidcraft_batch_check(${exe})
  target_compile_options(${exe} PRIVATE "$<$<CONFIG:Debug>:-O0>" ${VIDCRAFT_TEST_CODE_SANITIZE})
  # A test fixture in an anonymous namespace is fine in a test file; GCC only
  # warns because in a batch the file is no longer the main file.
  # (A GCC warning: clang knows no such option.)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VIDCRAFT_TEST_LINKER)
    target_link_options(${exe} PRIVATE -fuse-ld=${VIDCRAFT_TEST_LINKER})
  endif()

  get_property(pch_owner GLOBAL PROPERTY VIDCRAFT_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${exe} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${exe} PRIVATE
      <gtest/gtest.h> <algorithm> <atomic> <cstdint> <cstring> <filesystem> <fstream>
      <functional> <map> <memory> <string> <thread> <vector>)
    set_property(GLOBAL PROPERTY VIDCRAFT_TEST_PCH_OWNER ${exe})
  endif()

  vidcraft_register_tests(${exe} "${label}" ${ARG_SOURCES})
endfunction()

# vidcraft_test_paths(<target> <NAME> <path> [<NAME> <path>...])
# Tells a test program where a folder or file of the tree or of the build lies: NAME
# is a macro giving the path as a `const char*` (the path may end in a generator
# expression, $<TARGET_FILE:...>). The paths are absolute, so they differ between
# clones; they lie in a small source generated for the program, and the macro reaches
# that source's constant by its symbol name (a local extern declaration with an
# assembler name, so the test files need no declaration; each macro's own local name, as
# GCC takes two local declarations of one name in a namespace for one entity), so that
# no other object of the program differs between clones and CI's fresh clone is served
# from the compiler cache. A definition with semicolons cannot be a CMake list item: the macros go into
# the target's COMPILE_FLAGS, and the batch check, which only parses, gets each as "".
function(vidcraft_test_paths target)
  get_target_property(folder ${target} BINARY_DIR)
  set(source ${folder}/${target}_paths.cpp)
  set(arguments ${ARGN})
  set(flags "")
  set(check_definitions "")
  set(text "// Generated: where ${target} finds the files it reads in this build.\n")
  while(arguments)
    list(POP_FRONT arguments name path)
    set(symbol vidcraft_test_path_${name})
    string(APPEND text "extern \"C\" const char ${symbol}[] = \"${path}\";\n")
    string(APPEND flags
      " '-D${name}=([] { extern const char ${symbol}[] __asm__(\"${symbol}\"); return +${symbol}; }())'")
    list(APPEND check_definitions "${name}=\"\"")
  endwhile()
  file(GENERATE OUTPUT ${source} CONTENT "${text}")
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
    SKIP_PRECOMPILE_HEADERS ON GENERATED ON)
  set_property(TARGET ${target} APPEND_STRING PROPERTY COMPILE_FLAGS "${flags}")
  set_property(TARGET ${target} APPEND PROPERTY VIDCRAFT_CHECK_DEFINITIONS ${check_definitions})
endfunction()

# vidcraft_discover_tests(<exe>)
# Each test of the program as a CTest entry of its own (label "isolated"), as
# gtest_discover_tests makes them, but listed only when asked: the target
# vidcraft_test_discovery runs every rebuilt program with --gtest_list_tests in
# parallel, and scripts/test builds it before running chosen tests (-R) or every
# test alone (--isolated). The default passes run the shards and need no list.
# Until a program's list is made, CTest shows one failing entry in its place.
function(vidcraft_discover_tests exe)
  if(NOT TARGET vidcraft_test_discovery)
    add_custom_target(vidcraft_test_discovery)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${exe})
  set(list_file ${base}_tests.cmake)
  # One label only: the discovery script cannot pass a list through to its tests.
  add_custom_command(OUTPUT ${list_file}
    COMMAND ${CMAKE_COMMAND}
            -D "TEST_TARGET=${exe}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${exe}>"
            -D "TEST_EXECUTOR="
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_EXTRA_ARGS="
            -D "TEST_PROPERTIES=LABELS;isolated;TIMEOUT;300"
            -D "TEST_PREFIX="
            -D "TEST_SUFFIX="
            -D "TEST_FILTER="
            -D "NO_PRETTY_TYPES=FALSE"
            -D "NO_PRETTY_VALUES=FALSE"
            -D "TEST_LIST=${exe}_TESTS"
            -D "CTEST_FILE=${list_file}"
            -D "TEST_DISCOVERY_TIMEOUT=60"
            -D "TEST_XML_OUTPUT_DIR="
            -P ${CMAKE_ROOT}/Modules/GoogleTestAddTests.cmake
    DEPENDS ${exe}
    COMMENT "Listing the tests of ${exe}"
    VERBATIM)
  add_custom_target(${exe}_discovery DEPENDS ${list_file})
  add_dependencies(vidcraft_test_discovery ${exe}_discovery)
  file(WRITE ${base}_include.cmake
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${exe}_NOT_LISTED ${CMAKE_COMMAND} -E echo \"the tests of ${exe} are not listed: \"\n"
    "           \"cmake --build . --target vidcraft_test_discovery (scripts/test -R does)\")\n"
    "  set_tests_properties(${exe}_NOT_LISTED PROPERTIES LABELS isolated WILL_FAIL ON)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# vidcraft_register_tests(<exe> <label> <sources>...)
# The three ways scripts/test runs a test program:
#  - in shards (label "shards"), the default first pass: the program runs whole in
#    GTEST_TOTAL_SHARDS processes, each taking every n-th test in declared order, so
#    that the cores stay busy without a process per test;
#  - whole in random order (configuration "Shuffled"), the second pass: what one test
#    leaves behind (in a table, or at the address of a record it freed) reaches the
#    tests after it, as it would in the program. GTEST_RANDOM_SEED repeats an order;
#  - each test alone (label "isolated"): `scripts/test -R <name>` and
#    `scripts/test --isolated`. `scripts/test -L <folder>` runs the folder's shards.
# The shard count follows the program's measured cost (cmake/test_costs.txt, written by
# scripts/test-costs: one shard for every VIDCRAFT_SHARD_SECONDS CPU-seconds, so that the
# shards cost alike and a cheap program starts one process, not one per 25 tests), and
# CTest starts the dearest entries first. A program not measured yet is sharded by the
# number of tests its sources declare (about 25 a shard), or SHARDS n where that count
# says little (parameterised tests).
set(VIDCRAFT_SHARD_SECONDS 6 CACHE STRING "CPU-seconds of a measured test program per shard")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/test_costs.txt)
function(vidcraft_register_tests exe label)
  cmake_parse_arguments(ARG "" "SHARDS" "" ${ARGN})
  set(measured "")
  if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/test_costs.txt)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/test_costs.txt measured REGEX "^${exe} [0-9]")
  endif()
  if(measured)
    string(REGEX REPLACE "^[^ ]+ ([0-9]+)(\\.[0-9]*)?.*$" "\\1" whole "${measured}")
    string(REGEX REPLACE "^[^ ]+ ([0-9.]+).*$" "\\1" count "${measured}")
    math(EXPR shards "(${whole} + ${VIDCRAFT_SHARD_SECONDS}) / ${VIDCRAFT_SHARD_SECONDS}")
  else()
    set(count 0)
    foreach(source IN LISTS ARG_UNPARSED_ARGUMENTS)
      get_filename_component(path ${source} ABSOLUTE)
      if(EXISTS ${path})
        file(STRINGS ${path} declared REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        list(LENGTH declared n)
        math(EXPR count "${count} + ${n}")
      endif()
    endforeach()
    math(EXPR shards "(${count} + 24) / 25")
    if(ARG_SHARDS)
      set(shards ${ARG_SHARDS})
      math(EXPR count "${shards} * 25")
    endif()
  endif()
  if(shards LESS 1)
    set(shards 1)
  elseif(shards GREATER 16)
    set(shards 16)
  endif()
  vidcraft_discover_tests(${exe})
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${exe}.shard${index} COMMAND ${exe})
    # Each test process keeps its user settings in a folder of its own below the
    # build folder (scripts/test empties it before a run), never in the user's
    # own, so no run and no other program sees what another wrote.
    set_tests_properties(${exe}.shard${index} PROPERTIES LABELS "${label};shards" TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${exe}.shard${index}"
      COST ${count})
  endforeach()
  add_test(NAME ${exe}_shuffled COMMAND ${exe} --gtest_shuffle CONFIGURATIONS Shuffled)
  set_tests_properties(${exe}_shuffled PROPERTIES LABELS "${label};shuffled" TIMEOUT 900
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${exe}_shuffled" COST ${count})
endfunction()

# Ships data files of this folder (paths relative to it) into the program's
# data folder beside the program (app/share/vidcraft/<subfolder>) at build
# time, under the target <target>, and installs them there.
function(vidcraft_data_files target subfolder)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE paths)
  set(folder ${CMAKE_BINARY_DIR}/app/share/vidcraft/${subfolder})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${paths} ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files}
    COMMENT "Copying ${target} into ${subfolder}")
  add_custom_target(${target} ALL DEPENDS ${stamp})
  install(FILES ${paths} DESTINATION share/vidcraft/${subfolder})
endfunction()
