cmake_policy(VERSION 3.25)
# Checks THIRD-PARTY-NOTICES.txt against the link of the DLL: every input of the link that the
# project did not build itself (from the linker's map) is named in the notices, and every
# package entry of the notices has its licence statement. DROP (a regular expression) takes
# matching lines out of the notices first, to show that a missing entry is caught.
# Usage: cmake -DMAP=zolodlv.link.map -DLINK_DIR=dir -DBINARY_DIR=build [-DFOREIGN_PREFIXES=...]
#              -DNOTICES=THIRD-PARTY-NOTICES.txt [-DDROP=regex] -P CheckNotices.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/LinkInputs.cmake)

zolodlv_link_inputs(MAP "${MAP}" WORKING_DIRECTORY "${LINK_DIR}" FILES inputs
                    MEMBERS_PREFIX unused_)
# The entries only: licence texts may hold brackets and semicolons, which CMake lists do not keep.
file(STRINGS "${NOTICES}" lines REGEX "^(   /|[0-9]+\\. )")
if(DROP)
  list(FILTER lines EXCLUDE REGEX "${DROP}")
endif()

set(failures)
set(third_party 0)
foreach(path IN LISTS inputs)
  zolodlv_is_own_input("${path}" "${BINARY_DIR}" "${FOREIGN_PREFIXES}" own)
  if(own)
    continue()
  endif()
  math(EXPR third_party "${third_party} + 1")
  if(NOT "   ${path}" IN_LIST lines)
    list(APPEND failures "${path} is linked into the DLL and has no entry")
  endif()
endforeach()
if(third_party EQUAL 0)
  list(APPEND failures "the map names no third-party input: the check would prove nothing")
endif()

# Each numbered entry "N. <package> <version> (source package ...)" has a statement headed
# "N. <package> <version>: /usr/share/doc/<package>/copyright" that is not empty.
file(READ "${NOTICES}" text)
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+)\\. ([^ ]+) ([^ ]+) \\(source package ")
    set(heading "${CMAKE_MATCH_1}. ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}: ")
    string(FIND "${text}" "\n${heading}" at)
    if(at EQUAL -1)
      list(APPEND failures "${CMAKE_MATCH_2} has no licence statement")
      continue()
    endif()
    string(SUBSTRING "${text}" ${at} 400 statement)
    if(NOT statement MATCHES "\n=+\n\n[^\n=]")
      list(APPEND failures "the licence statement of ${CMAKE_MATCH_2} is empty")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${NOTICES}:\n  ${text}")
endif()
message(STATUS "${NOTICES}: all ${third_party} third-party inputs of the link have an entry")
