# Sources of one library or test program are compiled in batches (unity builds): the Qt, Boost and
# standard headers every file includes are parsed, and their inline code compiled, once per batch
# instead of once per file. Two files that each keep a file-local name of the same spelling never
# share a batch (tools/unity_batches.py plans the batches when CMake globs the folder); after adding
# such a name to an existing file, re-run CMake. HGPORO_UNITY=OFF compiles file by file.
option(HGPORO_UNITY "Compile each library and test program in batches of sources" ON)
set(HGPORO_UNITY_BATCH 8 CACHE STRING "Most sources per unity batch")

# The plan is made once per configure for every folder, and each library or test program looks
# its sources up in it.
if(HGPORO_UNITY)
  set(_hgporo_plan ${CMAKE_BINARY_DIR}/unity_plan.txt)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py ${HGPORO_UNITY_BATCH}
            ${_hgporo_plan} ${PROJECT_SOURCE_DIR}
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "tools/unity_batches.py could not plan the unity batches")
  endif()
  # Each line is "batch file"; batch names hold no space.
  file(STRINGS ${_hgporo_plan} _hgporo_plan_lines)
  foreach(_line ${_hgporo_plan_lines})
    string(FIND "${_line}" " " _space)
    string(SUBSTRING "${_line}" 0 ${_space} _batch)
    math(EXPR _space "${_space} + 1")
    string(SUBSTRING "${_line}" ${_space} -1 _file)
    set_property(GLOBAL PROPERTY "HGPORO_UNITY_${_file}" ${_batch})
  endforeach()
  # A test fixture in an anonymous namespace is the base of the test classes in its own file; GCC
  # warns about it once the file is included into a batch, though nothing crosses files.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Precompiled headers: the standard and Boost headers most sources include (GoogleTest's too in test
# programs, Qt's in the platform library, the only one that includes Qt) are parsed once per build
# instead of once per unity batch. Every library shares one precompiled header and every test
# program another, each made by a host target with the same compile flags; a precompiled header is
# only used where the flags match, so the platform library (which alone adds the multimedia
# definitions) has its own, without Boost, which it does not see. Off by default: in g++'s sanitizer
# build, loading the 125-200 MB headers into every batch cost more system time than the parsing it
# saved (a clean build took 122 CPU-minutes with them against 112 without); HGPORO_PCH=ON builds with them.
option(HGPORO_PCH "Precompile the standard, Boost, Qt and GoogleTest headers most sources include" OFF)
set(_hgporo_pch_std
    <algorithm> <array> <bit> <cassert> <cerrno> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <ctime> <deque> <filesystem> <forward_list> <fstream> <functional> <iosfwd> <istream>
    <iterator> <limits> <list> <map> <memory> <optional> <ostream> <set> <span> <sstream> <string>
    <string_view> <unordered_map> <unordered_set> <utility> <vector>)
set(HGPORO_PCH_LIBRARY ${_hgporo_pch_std} <boost/format.hpp>)
set(HGPORO_PCH_TESTS ${HGPORO_PCH_LIBRARY} <gtest/gtest.h>)
set(HGPORO_PCH_PLATFORM
    ${_hgporo_pch_std} <QApplication> <QEvent> <QImage> <QKeyEvent> <QPainter> <QPointer> <QString>
    <QStyle> <QWidget>)

# The host of one kind's precompiled header: a library of one empty source that takes the usage
# requirements (definitions, include folders, options) every target of the kind gets.
function(hgporo_pch_host host)
  if(TARGET ${host})
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(_src ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${_src} CONTENT "// The precompiled header is made from this target's flags.\n")
  add_library(${host} STATIC ${_src})
  target_link_libraries(${host} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

# Gives target the precompiled header of its kind: LIBRARY, TESTS or, for a target whose flags
# differ from its kind's, HEADERS of its own.
function(hgporo_pch target)
  if(NOT HGPORO_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "LIBRARY;TESTS" "" "HEADERS" ${ARGN})
  if(ARG_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
    return()
  endif()
  # The shared headers hold Boost's: a target that reaches no Boost through its own dependencies
  # (the resource compiler's tests) would otherwise lack its definitions and be refused the header.
  target_link_libraries(${target} PRIVATE Boost::boost)
  if(ARG_LIBRARY)
    hgporo_pch_host(hgporo_pch_library HEADERS ${HGPORO_PCH_LIBRARY} DEPS hgplatform Boost::boost)
    target_precompile_headers(${target} REUSE_FROM hgporo_pch_library)
  else()
    hgporo_pch_host(hgporo_pch_tests HEADERS ${HGPORO_PCH_TESTS} DEPS hgtestsupport Boost::boost GTest::gtest)
    target_precompile_headers(${target} REUSE_FROM hgporo_pch_tests)
  endif()
endfunction()

function(hgporo_unity target)
  if(NOT HGPORO_UNITY)
    return()
  endif()
  foreach(_file ${ARGN})
    get_property(_batch GLOBAL PROPERTY "HGPORO_UNITY_${_file}")
    if(_batch)
      set_property(SOURCE ${_file} PROPERTY UNITY_GROUP ${_batch})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# One static library per source folder, its area sub-folders included; sources are picked up by
# glob so that people working in different files of one folder never touch the same list. A library
# whose compile flags differ from the others' names the headers of its own precompiled header in PCH.
function(hgporo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;PCH" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_ex})
  endforeach()
  if(NOT _srcs)
    # A folder whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  hgporo_unity(${name} ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    hgporo_pch(${name} HEADERS ${ARG_PCH})
  else()
    hgporo_pch(${name} LIBRARY)
  endif()
endfunction()

# How many processes each test program is split into. Every shard is one CTest entry, so
# `ctest -j` spreads a program over the cores, and the process count (each process pays for
# starting Qt and the sanitizers) stays fixed however many test cases are written.
cmake_host_system_information(RESULT _hgporo_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(HGPORO_TEST_SHARDS ${_hgporo_cores} CACHE STRING "Processes per test program")
if(HGPORO_TEST_SHARDS LESS 2)
  set(HGPORO_TEST_SHARDS 2)
endif()
# A shard that hangs fails after this many seconds instead of stalling the run.
set(HGPORO_TEST_TIMEOUT 1200 CACHE STRING "Seconds one test shard may take")

# One test executable per test folder (its sub-folders included, except those named in EXCLUDE,
# which make executables of their own), run as HGPORO_TEST_SHARDS CTest entries that each take
# every n-th test case (GoogleTest's own sharding). The support headers at the top of the folder
# are found from every sub-folder.
function(hgporo_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_ex ${ARG_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_ex}/")
  endforeach()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  hgporo_unity(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} hgtestsupport GTest::gtest GTest::gmock)
  hgporo_pch(${name} TESTS)
  math(EXPR _last "${HGPORO_TEST_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}.${_i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${_i} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${HGPORO_TEST_SHARDS};GTEST_SHARD_INDEX=${_i}"
      TIMEOUT ${HGPORO_TEST_TIMEOUT})
  endforeach()
endfunction()
