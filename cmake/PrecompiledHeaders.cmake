# Precompiled headers for the sanitizer trees that scripts/test builds: the
# standard library's, Qt's and GoogleTest's headers are parsed once per family
# of targets instead of once per file, which is most of what a test file costs
# the compiler's front end. Off by default, so the release build and the
# developers' own trees go on compiling every file exactly as written, where a
# missing include still shows.
option(TAVRION_PRECOMPILED_HEADERS "Precompile the standard library's, Qt's and GoogleTest's headers" OFF)

set(TAVRION_PCH_STANDARD <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
  <optional> <set> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>)

# tavrion_precompile(<target> [QT_GUI] [QT] [QT_TEST] [GTEST]): the standard
# headers, plus Qt's graphical types without widgets, Qt's widgets, QtTest or
# GoogleTest and GoogleMock.
function(tavrion_precompile target)
  if(NOT TAVRION_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 _pch "QT_GUI;QT;QT_TEST;GTEST" "" "")
  set(_headers ${TAVRION_PCH_STANDARD})
  if(_pch_QT_GUI)
    list(APPEND _headers <QtGui>)
  endif()
  if(_pch_QT)
    list(APPEND _headers <QtWidgets>)
  endif()
  if(_pch_QT_TEST)
    list(APPEND _headers <QtTest>)
  endif()
  if(_pch_GTEST)
    list(APPEND _headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# tavrion_precompile_shared(<target> <family> ...): targets of one family
# (same compiler flags and definitions, which clang checks when it loads the
# header) share the header of the family's first target, built once.
function(tavrion_precompile_shared target family)
  if(NOT TAVRION_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY TAVRION_PCH_OWNER_${family})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    set_property(GLOBAL PROPERTY TAVRION_PCH_OWNER_${family} ${target})
    tavrion_precompile(${target} ${ARGN})
  endif()
endfunction()
