# Qt's code generators keep their own record of the headers they scanned and
# the Ninja build reruns them only when one of those changes, so a header
# added later would never get its meta-object code in an existing build tree
# (the link then fails on a missing vtable). When a target's file list
# differs from the last configure, dropping the generators' stamp makes them
# run again.
function(tavrion_refresh_autogen_on_new_files target)
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  set(_old "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _old)
  endif()
  if(NOT "${_old}" STREQUAL "${ARGN}")
    file(WRITE ${_list_file} "${ARGN}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
