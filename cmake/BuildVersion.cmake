# The build's version. A release is the newest released entry of CHANGELOG.md, which is the
# version of project() (tests/package/CheckChangelog.cmake): 13.0 is file version 13.0.0.0.
# While CHANGELOG.md has an "[Unreleased]" entry, the build is no release: its file version
# keeps the release's first two numbers (the first is what the module tells the host) and takes
# the third and fourth from the source tree's hash (cmake/SourceIdentity.cmake), the third
# above the release's own, so that it ranks above the release it follows and below the next;
# its text ends in "-dev". The same tree gives the same version, from git or from a source
# archive; two trees give the same numbers only by a collision of 32 bits of their hashes.
#
# Sets ZOLODLV_VERSION (the text: 13.0, or 13.0.4711.815-dev), ZOLODLV_RELEASED (ON or OFF),
# ZOLODLV_VERSION_MINOR, ZOLODLV_VERSION_PATCH and ZOLODLV_VERSION_BUILD (the other numbers
# of the file version), ZOLODLV_FILE_VERSION (all four), ZOLODLV_PRERELEASE (1 for no release,
# else 0) and ZOLODLV_SOURCE_TREE (the hash).
include(${CMAKE_CURRENT_LIST_DIR}/SourceIdentity.cmake)

zolodlv_source_identity("${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/source-identity"
                        ZOLODLV_SOURCE_TREE source_time identity_depends)
# A commit, a change to the index or a new archive stamp gives another version: CMake runs again.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${identity_depends} "${PROJECT_SOURCE_DIR}/CHANGELOG.md")

set(ZOLODLV_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(ZOLODLV_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
if(ZOLODLV_VERSION_MINOR STREQUAL "")
  set(ZOLODLV_VERSION_MINOR 0)
endif()
if(ZOLODLV_VERSION_PATCH STREQUAL "")
  set(ZOLODLV_VERSION_PATCH 0)
endif()
set(ZOLODLV_VERSION_BUILD 0)

file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" unreleased REGEX "^## \\[Unreleased\\]$")
if(unreleased)
  set(ZOLODLV_RELEASED OFF)
  string(SUBSTRING "${ZOLODLV_SOURCE_TREE}" 0 4 high)
  string(SUBSTRING "${ZOLODLV_SOURCE_TREE}" 4 4 low)
  # A third number of 65535 at most, above the release's.
  math(EXPR ZOLODLV_VERSION_PATCH
       "${ZOLODLV_VERSION_PATCH} + 1 + 0x${high} % (65535 - ${ZOLODLV_VERSION_PATCH})")
  math(EXPR ZOLODLV_VERSION_BUILD "0x${low}")
  set(ZOLODLV_VERSION
      "${PROJECT_VERSION_MAJOR}.${ZOLODLV_VERSION_MINOR}.${ZOLODLV_VERSION_PATCH}.${ZOLODLV_VERSION_BUILD}-dev")
else()
  set(ZOLODLV_RELEASED ON)
  set(ZOLODLV_VERSION "${PROJECT_VERSION}")
endif()
set(ZOLODLV_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${ZOLODLV_VERSION_MINOR}.${ZOLODLV_VERSION_PATCH}.${ZOLODLV_VERSION_BUILD}")
if(ZOLODLV_RELEASED)
  set(ZOLODLV_PRERELEASE 0)
  message(STATUS "Building release ${ZOLODLV_VERSION} (file version ${ZOLODLV_FILE_VERSION})")
else()
  set(ZOLODLV_PRERELEASE 1)
  message(STATUS "Building ${ZOLODLV_VERSION}, no release (CHANGELOG.md has [Unreleased]): "
                 "source tree ${ZOLODLV_SOURCE_TREE}")
endif()
