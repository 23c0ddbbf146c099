# The build's version. A release is the newest released entry of CHANGELOG.md, which is the
# version of project() (tests/package/CheckChangelog.cmake): 13.0 is file version 13.0.0.0.
# While CHANGELOG.md has an "[Unreleased]" entry, the build is no release: its file version
# keeps the release's first two numbers (the first is what the module tells the host) and takes
# the third and fourth from the source tree's hash (cmake/SourceIdentity.cmake), the third
# above the release's own, so that it ranks above the release it follows and below the next
# minor or major release; its text ends in "-dev". The same tree gives the same version, from
# git or from a source archive; two trees give the same four numbers only when 32 bits of their
# hashes agree (Windows Installer, which compares three, sees 16 of them: the MSI replaces
# another build of the same ProductVersion all the same, cmake/zolodlv.wxs.in).
#
# Sets ZOLODLV_VERSION (the text: 13.0, or 13.0.4711.815-dev), ZOLODLV_RELEASED (ON or OFF),
# ZOLODLV_VERSION_MINOR, ZOLODLV_VERSION_PATCH and ZOLODLV_VERSION_BUILD (the other numbers
# of the file version), ZOLODLV_FILE_VERSION (all four), ZOLODLV_PRERELEASE (1 for no release,
# else 0) and ZOLODLV_SOURCE_TREE (the hash).
include(${CMAKE_CURRENT_LIST_DIR}/SourceIdentity.cmake)

# The version of a tree whose newest release is `release` (major.minor[.patch]), by its
# CHANGELOG.md and its hash: sets <prefix>_VERSION, _RELEASED, _VERSION_MINOR, _VERSION_PATCH,
# _VERSION_BUILD, _FILE_VERSION and _PRERELEASE.
function(zolodlv_version_of_tree changelog release tree prefix)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$" matched "${release}")
  if(NOT matched)
    message(FATAL_ERROR "the release '${release}' is not major.minor[.patch]")
  endif()
  set(major ${CMAKE_MATCH_1})
  set(minor ${CMAKE_MATCH_2})
  set(patch 0)
  if(NOT "${CMAKE_MATCH_4}" STREQUAL "")
    set(patch ${CMAKE_MATCH_4})
  endif()
  set(build 0)
  file(STRINGS "${changelog}" unreleased REGEX "^## \\[Unreleased\\]$")
  if(unreleased)
    string(SUBSTRING "${tree}" 0 4 high)
    string(SUBSTRING "${tree}" 4 4 low)
    # A third number of 65535 at most, above the release's.
    math(EXPR patch "${patch} + 1 + 0x${high} % (65535 - ${patch})")
    math(EXPR build "0x${low}")
    set(${prefix}_VERSION "${major}.${minor}.${patch}.${build}-dev" PARENT_SCOPE)
    set(${prefix}_RELEASED OFF PARENT_SCOPE)
    set(${prefix}_PRERELEASE 1 PARENT_SCOPE)
  else()
    set(${prefix}_VERSION "${release}" PARENT_SCOPE)
    set(${prefix}_RELEASED ON PARENT_SCOPE)
    set(${prefix}_PRERELEASE 0 PARENT_SCOPE)
  endif()
  set(${prefix}_VERSION_MINOR ${minor} PARENT_SCOPE)
  set(${prefix}_VERSION_PATCH ${patch} PARENT_SCOPE)
  set(${prefix}_VERSION_BUILD ${build} PARENT_SCOPE)
  set(${prefix}_FILE_VERSION "${major}.${minor}.${patch}.${build}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()  # only the function, for the tests
endif()
zolodlv_source_identity("${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/source-identity"
                        ZOLODLV_SOURCE_TREE source_time identity_depends)
# A commit, a change to the index or a new archive stamp gives another version: CMake runs again.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${identity_depends} "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
zolodlv_version_of_tree("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_VERSION}"
                        "${ZOLODLV_SOURCE_TREE}" ZOLODLV)
if(ZOLODLV_RELEASED)
  message(STATUS "Building release ${ZOLODLV_VERSION} (file version ${ZOLODLV_FILE_VERSION})")
else()
  message(STATUS "Building ${ZOLODLV_VERSION}, no release (CHANGELOG.md has [Unreleased]): "
                 "source tree ${ZOLODLV_SOURCE_TREE}")
endif()
