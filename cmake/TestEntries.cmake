# Included by ctest as it starts (a test include file written by zerv_test):
# lists the cases of one GoogleTest program and adds one entry for each of its
# test suites, a suite of more than CASES_PER_ENTRY cases as several shards of
# it, so that no entry runs long. Set before: PROGRAM, NAME, CASES_PER_ENTRY,
# TIMEOUT, ENVIRONMENT, WORKING_DIRECTORY.
#
# An entry is "<NAME>.<suite>" or "<NAME>.<suite>.<shard>"; every entry of the
# program carries the label <NAME> (ctest -L e2e runs them all).

function(zerv_add_entry entry)
  set(environment ${ENVIRONMENT} ${entry_environment})
  add_test("${entry}" "${PROGRAM}" ${ARGN})
  set_tests_properties("${entry}" PROPERTIES TIMEOUT ${TIMEOUT} LABELS ${NAME}
                       WORKING_DIRECTORY "${WORKING_DIRECTORY}" ENVIRONMENT "${environment}")
endfunction()

set(entry_environment "")
if(NOT EXISTS "${PROGRAM}")
  # Not built: the entry fails, naming the program.
  add_test("${NAME}_NOT_BUILT" "${PROGRAM}")
  set_tests_properties("${NAME}_NOT_BUILT" PROPERTIES TIMEOUT ${TIMEOUT} LABELS ${NAME})
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE listed TIMEOUT 300)
if(NOT listed EQUAL 0)
  # The entry lists the cases again, so that its failure shows in its output.
  zerv_add_entry("${NAME}_LISTING" --gtest_list_tests)
  return()
endif()

# "Suite." lines, each followed by its "  Case" lines; a parameter or type is
# told after "  #", and may hold any character.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REGEX REPLACE "[][;\\]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
  endif()
endforeach()

foreach(suite IN LISTS suites)
  set(filter "--gtest_filter=${suite}.*")
  math(EXPR shards "(${cases_${suite}} + ${CASES_PER_ENTRY} - 1) / ${CASES_PER_ENTRY}")
  if(shards LESS_EQUAL 1)
    set(entry_environment "")
    zerv_add_entry("${NAME}.${suite}" --gtest_shuffle "${filter}")
  else()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      set(entry_environment "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
      zerv_add_entry("${NAME}.${suite}.${index}" --gtest_shuffle "${filter}")
    endforeach()
  endif()
endforeach()
