# The client's resource script and the files it takes in. Include this file in
# every directory whose targets compile the script: the resource compiler
# reports no dependencies, so the rebuild on a changed image or layout comes
# from OBJECT_DEPENDS, a property of this directory's view of the source.
set(KANDREL_APP_RC ${CMAKE_CURRENT_LIST_DIR}/kandrel.rc)
set_source_files_properties(${KANDREL_APP_RC} PROPERTIES OBJECT_DEPENDS
  "${CMAKE_CURRENT_LIST_DIR}/AppResources.h;${CMAKE_CURRENT_LIST_DIR}/main_layout.json;${CMAKE_CURRENT_LIST_DIR}/kandrel.ico;${CMAKE_CURRENT_LIST_DIR}/window.png;${CMAKE_CURRENT_LIST_DIR}/play.png;${CMAKE_CURRENT_LIST_DIR}/install.png;${CMAKE_CURRENT_LIST_DIR}/uninstall.png;${CMAKE_CURRENT_LIST_DIR}/details.png;${CMAKE_CURRENT_LIST_DIR}/hide.png;${CMAKE_CURRENT_LIST_DIR}/download.png;${CMAKE_CURRENT_LIST_DIR}/badge.png;${CMAKE_CURRENT_LIST_DIR}/location.png")
