# kandrel_gtest_suites(TARGET [LOCK_SOURCES source...] [CASE_SUITES suite...]
#                      [PROPERTIES name value...])
#
# Registers one CTest test per gtest suite of TARGET, named TARGET.Suite, that
# runs the program with --gtest_filter=Suite.* (one process for all of the
# suite's cases: under Wine each process start costs more than most cases). A
# failing test's output names the failing cases. The suites are listed just
# before the tests run (the program may need the test environment to start) and
# again whenever the program is newer than the list. The PROPERTIES apply to
# every suite; TIMEOUT among them is per case and grows with the suite's size.
# The suites of the LOCK_SOURCES that hold the desktop input lock
# (tests/platform/DesktopInputLock.h) get the RESOURCE_LOCK desktop-input
# besides; the sources are read with the listing, so an edited source counts
# once its program is rebuilt. The cases of the CASE_SUITES run as tests of
# their own, TARGET.Suite.Case, each in a process of its own.
set(KANDREL_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(kandrel_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LOCK_SOURCES;CASE_SUITES;PROPERTIES")
  set(lock_sources)
  foreach(source IN LISTS arg_LOCK_SOURCES)
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source)
      list(APPEND lock_sources "${source}")
    endif()
  endforeach()
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
if(NOT EXISTS \"\${program}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS \"${suites_file}\" OR \"\${program}\" IS_NEWER_THAN \"${suites_file}\"
   OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"${suites_file}\"
   OR \"${KANDREL_GTEST_SUITES_SCRIPT}\" IS_NEWER_THAN \"${suites_file}\")
  set(KANDREL_TARGET \"${target}\")
  set(KANDREL_PROGRAM \"\${program}\")
  set(KANDREL_EMULATOR \"${emulator}\")
  set(KANDREL_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
  set(KANDREL_SUITES_FILE \"${suites_file}\")
  set(KANDREL_LOCK_SOURCES \"${lock_sources}\")
  set(KANDREL_CASE_SUITES \"${arg_CASE_SUITES}\")
  set(KANDREL_PROPERTIES \"${arg_PROPERTIES}\")
  include(\"${KANDREL_GTEST_SUITES_SCRIPT}\")
endif()
include(\"${suites_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
