# kandrel_gtest_suites(TARGET [DESKTOP_SOURCES source...] [PROPERTIES name value...])
#
# Registers one CTest test per gtest suite of TARGET, named TARGET.Suite, that
# runs the program with --gtest_filter=Suite.*: one process for all of the
# suite's cases, because under Wine a process start costs more than most
# cases. A failing test's output names the failing cases. The suites are
# listed just before the tests run (the program may need the test environment
# to start) and again whenever the program is newer than the list. The
# PROPERTIES apply to every suite; TIMEOUT among them is per case and grows
# with the suite's size.
#
# The suites defined in DESKTOP_SOURCES drive real input, take the foreground
# or use the clipboard: each takes one "desktop" of the CTest resource spec
# (RESOURCE_GROUPS desktop:1) and runs through scripts/wine-desktop.sh, which
# puts it into that desktop's own Wine prefix, wineserver and X display
# (scripts/wine-env.sh with KANDREL_DESKTOPS), so that no other test process
# can press its buttons, cover its windows or take its focus.
set(KANDREL_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(kandrel_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DESKTOP_SOURCES;PROPERTIES")
  set(desktop_sources)
  foreach(source IN LISTS arg_DESKTOP_SOURCES)
    cmake_path(ABSOLUTE_PATH source)
    list(APPEND desktop_sources "${source}")
  endforeach()
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(desktop_emulator "")
  if(emulator)
    set(desktop_emulator "bash;${PROJECT_SOURCE_DIR}/scripts/wine-desktop.sh")
  endif()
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
  set(KANDREL_DESKTOP_EMULATOR \"${desktop_emulator}\")
  set(KANDREL_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
  set(KANDREL_SUITES_FILE \"${suites_file}\")
  set(KANDREL_DESKTOP_SOURCES \"${desktop_sources}\")
  set(KANDREL_PROPERTIES \"${arg_PROPERTIES}\")
  include(\"${KANDREL_GTEST_SUITES_SCRIPT}\")
endif()
include(\"${suites_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
