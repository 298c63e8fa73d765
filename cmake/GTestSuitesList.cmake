# Run by CTest (see GTestSuites.cmake): lists the suites of KANDREL_PROGRAM and
# writes KANDREL_SUITES_FILE, one test per suite.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
execute_process(
  COMMAND ${KANDREL_EMULATOR} "${KANDREL_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${KANDREL_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${KANDREL_PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

set(per_case_timeout 0)
set(labels)
set(properties)
list(LENGTH KANDREL_PROPERTIES count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR value_index "${index} + 1")
    list(GET KANDREL_PROPERTIES ${index} name)
    list(GET KANDREL_PROPERTIES ${value_index} value)
    if(name STREQUAL "TIMEOUT")
      set(per_case_timeout ${value})
    elseif(name STREQUAL "LABELS")
      list(APPEND labels ${value})
    else()
      list(APPEND properties ${name} ${value})
    endif()
  endforeach()
endif()

# The listing: "Suite." lines (a comment may follow), each followed by its
# cases indented by two spaces. Table and typed suites appear as
# "Prefix/Suite." and "Suite/0.".
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

# The suites that need a desktop of their own: those the desktop sources define.
set(desktop_suites)
foreach(source IN LISTS KANDREL_DESKTOP_SOURCES)
  file(READ "${source}" text)
  string(REGEX MATCHALL "\n(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\n]*[A-Za-z0-9_]+" found "${text}")
  foreach(match IN LISTS found)
    string(REGEX REPLACE ".*\\([ \t\n]*" "" name "${match}")
    list(APPEND desktop_suites ${name})
  endforeach()
endforeach()

set(content "")
foreach(suite IN LISTS suites)
  # "Prefix/Suite" (a table) and "Suite/0" (a typed suite) name the suite of
  # the source at the part without a slash that is not a number.
  string(REPLACE "/" ";" parts "${suite}")
  set(bare_suite "")
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[0-9]+$")
      set(bare_suite "${part}")
    endif()
  endforeach()
  set(command ${KANDREL_EMULATOR})
  set(suite_properties ${properties})
  set(suite_labels ${labels})
  # CTest starts the costliest tests first, so that long suites do not run
  # alone at the end. A case on a desktop (real input, windows brought
  # forward, popups) takes a few times as long as most.
  set(cost ${cases_${suite}})
  if(bare_suite IN_LIST desktop_suites)
    math(EXPR cost "${cost} * 4")
    if(KANDREL_DESKTOP_EMULATOR)
      set(command ${KANDREL_DESKTOP_EMULATOR})
    endif()
    list(APPEND suite_properties RESOURCE_GROUPS desktop:1)
    list(APPEND suite_labels desktop)
  endif()

  # The time limit of a case for the first, a quarter of it for every further
  # case: a suite that hangs is stopped without waiting for each of its cases.
  math(EXPR timeout "${per_case_timeout} + (${cases_${suite}} - 1) * ${per_case_timeout} / 4")
  set(test "${KANDREL_TARGET}.${suite}")
  string(APPEND content "add_test([==[${test}]==]")
  foreach(word IN LISTS command)
    string(APPEND content " [==[${word}]==]")
  endforeach()
  string(APPEND content " [==[${KANDREL_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${KANDREL_WORKING_DIR}]==]")
  if(timeout GREATER 0)
    string(APPEND content " TIMEOUT ${timeout}")
  endif()
  foreach(item IN LISTS suite_properties)
    string(APPEND content " [==[${item}]==]")
  endforeach()
  if(suite_labels)
    string(APPEND content " LABELS [==[${suite_labels}]==]")
  endif()
  string(APPEND content " COST ${cost}")
  string(APPEND content ")\n")
endforeach()
file(WRITE "${KANDREL_SUITES_FILE}" "${content}")
cmake_policy(POP)
