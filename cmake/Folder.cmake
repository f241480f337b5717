# tc_precompile(<target> <header>...)
# With TC_PCH, a heavy target (ten sources or more) precompiles the outside
# headers its sources use most, once instead of in each source. Off by
# default: a precompiled header holds the paths of its build folder, so
# ccache cannot reuse the sources compiled with it in another folder; a
# build from nothing (CI) gains, one from a warm cache loses.
function(tc_precompile name)
  get_target_property(_srcs ${name} SOURCES)
  list(LENGTH _srcs _count)
  if(TC_PCH AND _count GREATER_EQUAL 10)
    target_precompile_headers(${name} PRIVATE ${ARGN})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Without its time stamp the same header makes the same file.
      target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
endfunction()

# tc_folder_library(<name> [DEPS <targets>...])
# One static library from every .cpp in the calling folder. Includes are
# rooted at the source tree, so code writes #include "net/GameFrame.h".
function(tc_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${TC_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tc_precompile(${name} <boost/signals2/signal.hpp> <algorithm> <functional> <map> <memory> <string> <vector>)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tc_test(<name> SOURCES <files>... LIBS <targets>... [TEST_PROPERTIES <prop> <value>...]
#         [APART <gtest filter>])
# One test executable; cases are discovered when ctest runs, each with the
# given test properties. The cases APART picks are left out: tc_test_cases
# gives them properties of their own.
function(tc_test name)
  cmake_parse_arguments(ARG "" "APART" "SOURCES;LIBS;TEST_PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # The environment goes through env(1): a list in the ENVIRONMENT property
  # would be split by the test discovery. A sanitized build runs without the
  # accessibility bridge: its D-Bus start forks a child of the threaded
  # client, which can hang on the sanitizer's allocator lock. The other
  # builds keep it, as the players have it.
  set(_env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
  if(TC_SANITIZE OR TC_FUZZ)
    list(APPEND _env NO_AT_BRIDGE=1)
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;${_env};TC_SOURCE_DIR=${CMAKE_SOURCE_DIR};TC_BINARY_DIR=${CMAKE_BINARY_DIR}")
  tc_precompile(${name} <gtest/gtest.h> <gmock/gmock.h> <boost/signals2/signal.hpp>
    <algorithm> <functional> <map> <memory> <string> <vector>)
  # Listing the cases runs the (sanitized) executable when ctest starts: on a
  # loaded core that takes more than the default 5 s, and ctest then runs none.
  set(_args DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  if(ARG_APART)
    list(APPEND _args TEST_FILTER "-${ARG_APART}")
  endif()
  if(ARG_TEST_PROPERTIES)
    list(APPEND _args PROPERTIES ${ARG_TEST_PROPERTIES})
  endif()
  gtest_discover_tests(${name} ${_args})
endfunction()

# tc_test_cases(<name> <gtest filter> [<prop> <value>...])
# The cases of test executable <name> that the filter picks, with these
# test properties (tc_test's APART leaves them out of its own).
function(tc_test_cases name filter)
  set(_args DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "${filter}")
  if(ARGN)
    list(APPEND _args PROPERTIES ${ARGN})
  endif()
  gtest_discover_tests(${name} ${_args})
endfunction()

# tc_fuzz(<name> SOURCES <files>... LIBS <targets>...)
function(tc_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzzers")
  set_property(GLOBAL APPEND PROPERTY TC_FUZZ_TARGETS ${name})
endfunction()

# tc_bench(<name> SOURCES <files>... LIBS <targets>...)
function(tc_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TC_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/benches")
  set_property(GLOBAL APPEND PROPERTY TC_BENCH_TARGETS ${name})
endfunction()

# tc_plain_tool(<target>)
# Asset builders only run during the build: they are built optimised and
# without sanitizers or coverage, so a sanitizer build does not wait on them.
function(tc_plain_tool name)
  set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS -O2 ${TC_WARNINGS})
  set_property(TARGET ${name} PROPERTY LINK_OPTIONS "")
endfunction()

# tc_check_floors()
# The folders in TC_FOLDERS are floors, lowest first: a folder's library links
# and its sources include only its own floor and those below. A link that
# reaches up stops the configure step; an include that does fails the build
# (cmake/CheckFloors.cmake, rerun whenever a source changes).
function(tc_check_floors)
  set(_index 0)
  foreach(dir IN LISTS TC_FOLDERS)
    string(REPLACE "/" "_" _lib "${dir}")
    set(_floor_${_lib} ${_index})
    math(EXPR _index "${_index} + 1")
  endforeach()
  set(_sources "")
  foreach(dir IN LISTS TC_FOLDERS)
    string(REPLACE "/" "_" _lib "${dir}")
    if(TARGET ${_lib})
      get_target_property(_type ${_lib} TYPE)
      if(_type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_deps ${_lib} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(_deps ${_lib} LINK_LIBRARIES)
      endif()
      foreach(dep IN LISTS _deps)
        if(DEFINED _floor_${dep} AND _floor_${dep} GREATER _floor_${_lib})
          message(FATAL_ERROR "${dir}/ links ${dep}, a folder above it")
        endif()
      endforeach()
    endif()
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.h" "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND _sources ${_files})
  endforeach()
  list(REMOVE_DUPLICATES _sources)
  string(REPLACE ";" "|" _floors "${TC_FOLDERS}")
  set(_stamp "${CMAKE_BINARY_DIR}/floors.checked")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DFOLDERS=${_floors}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_stamp}"
    DEPENDS ${_sources} "${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake"
    COMMENT "Checking that no include reaches up a floor"
    VERBATIM)
  add_custom_target(check_floors ALL DEPENDS "${_stamp}")
endfunction()

# tc_fuzz_coverage_where_fuzzed()
# Every target is compiled with fuzzing coverage (TC_FUZZ); the counters
# cost a third of the compile time and are of use only in the code a fuzz
# target links. The rest (tests, tools, the floors above the fuzzed ones) go
# without them. Called once every target exists.
function(tc_fuzz_coverage_where_fuzzed)
  get_property(_todo GLOBAL PROPERTY TC_FUZZ_TARGETS)
  set(_fuzzed "")
  while(_todo)
    list(POP_FRONT _todo t)
    if(NOT TARGET ${t} OR t IN_LIST _fuzzed)
      continue()
    endif()
    get_target_property(_real ${t} ALIASED_TARGET)
    if(_real)
      list(APPEND _todo ${_real})
      continue()
    endif()
    list(APPEND _fuzzed ${t})
    get_target_property(_type ${t} TYPE)
    get_target_property(_deps ${t} INTERFACE_LINK_LIBRARIES)
    if(_deps)
      list(APPEND _todo ${_deps})
    endif()
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_deps ${t} LINK_LIBRARIES)
      if(_deps)
        list(APPEND _todo ${_deps})
      endif()
    endif()
  endwhile()
  set(_dirs "${CMAKE_SOURCE_DIR}")
  while(_dirs)
    list(POP_FRONT _dirs d)
    get_directory_property(_subs DIRECTORY "${d}" SUBDIRECTORIES)
    list(APPEND _dirs ${_subs})
    get_directory_property(_targets DIRECTORY "${d}" BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS _targets)
      get_target_property(_type ${t} TYPE)
      if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
         AND NOT t IN_LIST _fuzzed)
        target_compile_options(${t} PRIVATE -fno-sanitize=fuzzer-no-link)
      endif()
    endforeach()
  endwhile()
endfunction()
