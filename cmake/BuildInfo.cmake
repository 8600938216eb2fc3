# Version and build data for usage texts and file metadata, read once at
# configure time; a checkout without git still builds with fixed fallbacks.
include(${CMAKE_CURRENT_LIST_DIR}/GitRevision.cmake)
tavrion_git_revision(${CMAKE_SOURCE_DIR} TAVRION_GIT_COMMIT_COUNT TAVRION_GIT_COMMIT)
string(TIMESTAMP TAVRION_BUILD_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_SOURCE_DIR}/Core/BuildInfo.h.in ${CMAKE_BINARY_DIR}/generated/BuildInfo.h @ONLY)
