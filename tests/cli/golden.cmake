# Runs the console program for one golden case and compares its standard
# output, standard error and exit code byte for byte with the case's files.
#
# A case folder holds:
#   args       one argument per line (empty lines are skipped)
#   stdout     expected standard output   (absent: empty)
#   stderr     expected standard error    (absent: empty)
#   exit_code  expected exit code         (absent: 0)
# and whatever input files the arguments name; the program runs inside the
# folder. Expected texts may use @USAGE@ (the usage text of the "help" case),
# @PROGRAM@ (the program path that getopt quotes) and the build data tokens
# @TAVRION_VERSION@, @TAVRION_BUILD_DATE@, @TAVRION_GIT_COMMIT_COUNT@ and
# @TAVRION_GIT_COMMIT@.
#
# Called with -DPROGRAM= -DCASE_DIR= -DOUTPUT_DIR= and the four build data values.

cmake_minimum_required(VERSION 3.25)

function(read_expected name default out)
  if(EXISTS ${CASE_DIR}/${name})
    file(READ ${CASE_DIR}/${name} text)
  else()
    set(text "${default}")
  endif()
  file(READ ${CASE_DIR}/../help/stdout usage)
  string(REPLACE "@USAGE@" "${usage}" text "${text}")
  foreach(token TAVRION_VERSION TAVRION_BUILD_DATE TAVRION_GIT_COMMIT_COUNT TAVRION_GIT_COMMIT)
    string(REPLACE "@${token}@" "${${token}}" text "${text}")
  endforeach()
  string(REPLACE "@PROGRAM@" "${PROGRAM}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(arguments)
if(EXISTS ${CASE_DIR}/args)
  file(STRINGS ${CASE_DIR}/args arguments)
endif()

execute_process(COMMAND ${PROGRAM} ${arguments}
  WORKING_DIRECTORY ${CASE_DIR}
  OUTPUT_VARIABLE actual_stdout
  ERROR_VARIABLE actual_stderr
  RESULT_VARIABLE actual_exit_code)

read_expected(stdout "" expected_stdout)
read_expected(stderr "" expected_stderr)
read_expected(exit_code "0" expected_exit_code)
string(STRIP "${expected_exit_code}" expected_exit_code)

set(failures)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
foreach(stream stdout stderr)
  if(NOT "${actual_${stream}}" STREQUAL "${expected_${stream}}")
    file(WRITE ${OUTPUT_DIR}/expected_${stream} "${expected_${stream}}")
    file(WRITE ${OUTPUT_DIR}/actual_${stream} "${actual_${stream}}")
    execute_process(COMMAND diff -u --label expected --label actual
      ${OUTPUT_DIR}/expected_${stream} ${OUTPUT_DIR}/actual_${stream}
      OUTPUT_VARIABLE difference)
    string(APPEND failures "${stream} differs:\n${difference}\n")
  endif()
endforeach()
if(NOT "${actual_exit_code}" STREQUAL "${expected_exit_code}")
  string(APPEND failures "exit code: expected ${expected_exit_code}, got ${actual_exit_code}\n")
endif()
if(failures)
  message(FATAL_ERROR "Golden case ${CASE_DIR}:\n${failures}")
endif()
