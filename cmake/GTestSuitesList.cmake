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

# The listing: "Suite." lines (a comment may follow), each followed by its
# cases indented by two spaces.
set(per_case_timeout 0)
set(locks)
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
    elseif(name STREQUAL "RESOURCE_LOCK")
      list(APPEND locks ${value})
    else()
      list(APPEND properties ${name} ${value})
    endif()
  endforeach()
endif()
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite})
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

# One test: name, gtest filter, time limit, locks.
set(content "")
function(add_one test filter timeout test_locks)
  string(APPEND content
    "add_test([==[${test}]==] ${KANDREL_EMULATOR} [==[${KANDREL_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${KANDREL_WORKING_DIR}]==]")
  if(timeout GREATER 0)
    string(APPEND content " TIMEOUT ${timeout}")
  endif()
  foreach(item IN LISTS properties)
    string(APPEND content " [==[${item}]==]")
  endforeach()
  if(test_locks)
    string(APPEND content " RESOURCE_LOCK [==[${test_locks}]==]")
  endif()
  string(APPEND content ")\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

# The suites of the sources that hold the desktop input lock.
set(locked_suites)
foreach(source IN LISTS KANDREL_LOCK_SOURCES)
  file(READ "${source}" text)
  if(NOT text MATCHES "DesktopInputLock [a-zA-Z_]+;")
    continue()
  endif()
  string(REGEX MATCHALL "\nTEST(_F|_P)?\\([ \t\n]*[A-Za-z0-9_]+" found "${text}")
  foreach(match IN LISTS found)
    string(REGEX REPLACE ".*\\([ \t\n]*" "" locked "${match}")
    list(APPEND locked_suites ${locked})
  endforeach()
endforeach()

foreach(suite IN LISTS suites)
  set(suite_locks ${locks})
  string(REGEX REPLACE ".*/" "" bare_suite "${suite}")
  if(bare_suite IN_LIST locked_suites)
    list(APPEND suite_locks desktop-input)
  endif()
  if(bare_suite IN_LIST KANDREL_CASE_SUITES)
    foreach(case IN LISTS cases_${suite})
      add_one("${KANDREL_TARGET}.${suite}.${case}" "${suite}.${case}" "${per_case_timeout}" "${suite_locks}")
    endforeach()
  else()
    # The time limit of a case for the first, a quarter of it for every
    # further case: a suite that hangs is stopped without waiting for each of
    # its cases.
    list(LENGTH cases_${suite} count)
    math(EXPR timeout "${per_case_timeout} + (${count} - 1) * ${per_case_timeout} / 4")
    add_one("${KANDREL_TARGET}.${suite}" "${suite}.*" "${timeout}" "${suite_locks}")
  endif()
endforeach()
file(WRITE "${KANDREL_SUITES_FILE}" "${content}")
cmake_policy(POP)
