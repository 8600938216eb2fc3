# Checks the revision data that the build writes into the usage text: a
# folder without version control and a repository without a commit give
# "unknown" for both the commit count and the hash, a repository with two
# commits gives "2" and its short hash.
#
# Called with -DSOURCE_DIR= (the project) and -DWORK_DIR= (scratch space).

cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/GitRevision.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# git must not find the repository that the scratch space may lie in.
set(ENV{GIT_CEILING_DIRECTORIES} ${WORK_DIR})
set(failures)

function(expect_revision dir expected_count expected_id)
  tavrion_git_revision(${dir} count id)
  if(NOT count STREQUAL expected_count OR NOT id STREQUAL expected_id)
    set(failures "${failures}${dir}: expected \"${expected_count}\" \"${expected_id}\", got \"${count}\" \"${id}\"\n"
      PARENT_SCOPE)
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR}/plain)
expect_revision(${WORK_DIR}/plain unknown unknown)

find_package(Git QUIET)
if(GIT_FOUND)
  set(git ${GIT_EXECUTABLE} -c user.name=tavrion -c user.email=tavrion@localhost -c commit.gpgsign=false)
  file(MAKE_DIRECTORY ${WORK_DIR}/repository)
  execute_process(COMMAND ${git} init -q WORKING_DIRECTORY ${WORK_DIR}/repository COMMAND_ERROR_IS_FATAL ANY)
  expect_revision(${WORK_DIR}/repository unknown unknown)
  foreach(message first second)
    execute_process(COMMAND ${git} commit -q --allow-empty -m ${message}
      WORKING_DIRECTORY ${WORK_DIR}/repository COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  execute_process(COMMAND ${git} rev-parse --short HEAD WORKING_DIRECTORY ${WORK_DIR}/repository
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  expect_revision(${WORK_DIR}/repository 2 ${head})
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
