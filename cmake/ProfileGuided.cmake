# Profile-guided optimisation of the simulation library (g++ only). Its hot
# paths are long chains of small, well-predicted branches, which the
# compiler lays out far better once it has seen a real run: scripts/build-release
# builds the library instrumented in one tree ("generate"), runs typical
# designs through the console program, and builds the release tree from the
# recorded profile ("use"). Empty (the default) builds without profiles.
set(TAVRION_PROFILE "" CACHE STRING "Profile-guided optimisation of the library: generate, use or empty")
set_property(CACHE TAVRION_PROFILE PROPERTY STRINGS "" generate use)
set(TAVRION_PROFILE_DIR "${CMAKE_BINARY_DIR}/profile" CACHE PATH
    "Where the library's run profile is written (generate) or read (use)")

function(tavrion_profile_guided target)
  if(TAVRION_PROFILE STREQUAL "")
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "TAVRION_PROFILE needs g++")
  endif()
  # Profiles are named after the object's path below the build tree, so the
  # trees that write and read them may lie in different places.
  set(prefix -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  if(TAVRION_PROFILE STREQUAL "generate")
    target_compile_options(${target} PRIVATE -fprofile-generate=${TAVRION_PROFILE_DIR} ${prefix})
    target_link_options(${target} INTERFACE -fprofile-generate)
  elseif(TAVRION_PROFILE STREQUAL "use")
    if(NOT EXISTS ${TAVRION_PROFILE_DIR}/trained)
      message(FATAL_ERROR "No trained profile in ${TAVRION_PROFILE_DIR}: run scripts/build-release")
    endif()
    # Code the training never ran stays optimised for speed, not size: the
    # desktop program reaches paths the console runs do not.
    target_compile_options(${target} PRIVATE -fprofile-use=${TAVRION_PROFILE_DIR} ${prefix}
      -fprofile-partial-training -Wno-missing-profile)
    # A new profile rebuilds the library.
    get_target_property(sources ${target} SOURCES)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES
      OBJECT_DEPENDS ${TAVRION_PROFILE_DIR}/trained)
  else()
    message(FATAL_ERROR "TAVRION_PROFILE must be empty, generate or use, not '${TAVRION_PROFILE}'")
  endif()
endfunction()
