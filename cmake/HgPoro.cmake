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
# glob so that people working in different files of one folder never touch the same list.
function(hgporo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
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
  math(EXPR _last "${HGPORO_TEST_SHARDS} - 1")
  foreach(_i RANGE ${_last})
    add_test(NAME ${name}.${_i} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${_i} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${HGPORO_TEST_SHARDS};GTEST_SHARD_INDEX=${_i}"
      TIMEOUT ${HGPORO_TEST_TIMEOUT})
  endforeach()
endfunction()
