# tavrion_git_revision(<source dir> <count variable> <identifier variable>)
#
# The number of commits of the checked-out revision and its short hash. A
# tree without version control (a source archive, no git program, no commit
# yet) gives the word "unknown" for both, never an empty text. Usable from
# a configure run and from a script (cmake -P).
function(tavrion_git_revision source_dir count_variable id_variable)
  set(count "unknown")
  set(id "unknown")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
      WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE _count
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _count_rc)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
      WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE _id
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _id_rc)
    # Both or neither: a half-known revision would read as a whole one.
    if(_count_rc EQUAL 0 AND _id_rc EQUAL 0 AND _count MATCHES "^[0-9]+$" AND _id MATCHES "^[0-9a-f]+$")
      set(count "${_count}")
      set(id "${_id}")
    endif()
  endif()
  set(${count_variable} "${count}" PARENT_SCOPE)
  set(${id_variable} "${id}" PARENT_SCOPE)
endfunction()
