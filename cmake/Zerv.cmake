# zerv_library(NAME FOLDER [DEPS ...]): a static library of every .cpp in
# FOLDER (an interface target while the folder has none).
set(ZERV_LIBRARIES "" CACHE INTERNAL "")
set(ZERV_ENGINE_LIBRARIES "" CACHE INTERNAL "")
set(ZERV_EXTERNAL_LIBRARIES "" CACHE INTERNAL "")

function(zerv_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  set(target zerv_${name})
  set(deps "")
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET zerv_${dep})
      list(APPEND deps zerv_${dep})
    else()
      list(APPEND deps ${dep})
      set(ZERV_EXTERNAL_LIBRARIES "${ZERV_EXTERNAL_LIBRARIES};${dep}" CACHE INTERNAL "")
    endif()
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${deps} Threads::Threads)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${deps} Threads::Threads)
  endif()
  set(ZERV_LIBRARIES "${ZERV_LIBRARIES};${target}" CACHE INTERNAL "")
  if(name MATCHES "^(engine_|platform)")
    set(ZERV_ENGINE_LIBRARIES "${ZERV_ENGINE_LIBRARIES};${target}" CACHE INTERNAL "")
  endif()
endfunction()

# The runtime subsystems call each other in every direction, so each links
# to all the others (static libraries may form cycles; the linker line repeats
# them). zerv_all is everything, for the player and the tests.
function(zerv_finish_libraries)
  set(runtime "")
  foreach(lib IN LISTS ZERV_LIBRARIES)
    if(lib AND NOT lib MATCHES "^zerv_(engine_|platform)")
      list(APPEND runtime ${lib})
    endif()
  endforeach()
  foreach(lib IN LISTS runtime)
    get_target_property(type ${lib} TYPE)
    set(others ${runtime})
    list(REMOVE_ITEM others ${lib})
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${lib} PUBLIC ${others} ${ZERV_ENGINE_LIBRARIES})
      set_target_properties(${lib} PROPERTIES LINK_INTERFACE_MULTIPLICITY 3)
    else()
      target_link_libraries(${lib} INTERFACE ${ZERV_ENGINE_LIBRARIES})
    endif()
  endforeach()
  add_library(zerv_all INTERFACE)
  target_link_libraries(zerv_all INTERFACE ${runtime} ${ZERV_ENGINE_LIBRARIES})
  # What the test programs link: zerv_all, or with ZERV_SHARED_TESTS one
  # shared library of the same objects (the player and the benchmarks stay
  # static either way).
  if(ZERV_SHARED_TESTS)
    set(objects "")
    foreach(lib IN LISTS ZERV_LIBRARIES)
      if(lib)
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
          list(APPEND objects $<TARGET_OBJECTS:${lib}>)
        endif()
      endif()
    endforeach()
    set(externals ${ZERV_EXTERNAL_LIBRARIES})
    list(REMOVE_DUPLICATES externals)
    add_library(zerv_shared SHARED ${objects})
    target_include_directories(zerv_shared PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(zerv_shared PUBLIC ${externals} Threads::Threads)
    # Every symbol the objects use must resolve now, not when a test loads.
    target_link_options(zerv_shared PRIVATE -Wl,--no-undefined)
    set(ZERV_TEST_RUNTIME zerv_shared CACHE INTERNAL "")
  else()
    set(ZERV_TEST_RUNTIME zerv_all CACHE INTERNAL "")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/Version.h @ONLY)
endfunction()

# zerv_test(FOLDER): one GoogleTest executable of every .cpp in tests/FOLDER.
#
# ctest runs it as one entry, or, where ZERV_TEST_CASES_PER_ENTRY_<name> is
# set, as one entry per test suite, a suite of more cases than that as several
# shards of it: each entry then stays short on a busy machine, and the entries
# spread over the cores. The suites are listed from the program itself as ctest
# starts (cmake/TestEntries.cmake), so a suite added later gets its entries
# without a word here.
#
# Every entry has a time limit of ZERV_TEST_TIMEOUT seconds (ten times that
# under a sanitizer), and must end within a fifth of it on a busy machine: a
# program whose entries take more than about 12 s of processor time on an
# idle core is split further (tests/CMakeLists.txt).
set(ZERV_TEST_TIMEOUT 300 CACHE STRING "Time limit of one ctest entry in seconds (times ten under a sanitizer)")
set_property(GLOBAL PROPERTY ZERV_TEST_PROGRAMS "")

function(zerv_test folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE zerv_test_support ${ZERV_TEST_RUNTIME} GTest::gtest GTest::gmock GTest::gtest_main)
  # ZERV_SOURCE_DIR and ZERV_FIXTURES_DIR name the checkout's folders without
  # putting its path on every unit's compile line.
  target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/TestPaths.h)
  # Tests read the numbers of the files they check as they stand.
  target_compile_definitions(${target} PRIVATE ZERV_JSON_RAW_NUMBERS)
  add_dependencies(${target} zerv_resources)
  set_property(GLOBAL APPEND PROPERTY ZERV_TEST_PROGRAMS ${target})
  set(environment "ALSOFT_DRIVERS=null")
  # Undefined behaviour fails the test, as a leak or a bad access does.
  if(ZERV_SANITIZE MATCHES "undefined")
    list(APPEND environment "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endif()
  # A sanitized program runs three to ten times slower.
  set(timeout ${ZERV_TEST_TIMEOUT})
  if(ZERV_SANITIZE)
    math(EXPR timeout "${timeout} * 10")
  endif()
  # Each run takes the cases in a new order: no case may lean on another.
  if(DEFINED ZERV_TEST_CASES_PER_ENTRY_${name})
    set(entries ${CMAKE_CURRENT_BINARY_DIR}/${target}-entries.cmake)
    file(GENERATE OUTPUT ${entries} CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(NAME ${name})
set(CASES_PER_ENTRY ${ZERV_TEST_CASES_PER_ENTRY_${name}})
set(TIMEOUT ${timeout})
set(ENVIRONMENT [==[${environment}]==])
set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestEntries.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${entries})
  else()
    add_test(NAME ${name} COMMAND ${target} --gtest_shuffle)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS ${name}
                         ENVIRONMENT "${environment}")
  endif()
endfunction()

# Writes the names of the test programs to test-programs.txt in the build
# folder, one a line, for building only those (scripts/test.sh).
function(zerv_write_test_programs)
  get_property(programs GLOBAL PROPERTY ZERV_TEST_PROGRAMS)
  list(JOIN programs "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-programs.txt CONTENT "${text}\n")
endfunction()
