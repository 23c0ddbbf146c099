cmake_policy(VERSION 3.25)
# Checks THIRD-PARTY-NOTICES.txt against the link of the DLL: every input of the link that the
# project did not build itself (from the linker's map) is named in the notices, and every
# component of the notices has its licence texts. DROP (a regular expression) takes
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

# Each component's section "N. <name>: <licence>" is followed by its texts; where GCC's
# libraries are linked, the GPL-3 and the Runtime Library Exception are there in full.
file(READ "${NOTICES}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REGEX MATCHALL "\n[0-9]+\. [^\n]+\n=+\n" sections "${text}")
if(NOT sections)
  list(APPEND failures "the notices have no component sections")
endif()
string(REGEX MATCHALL "\n-- [^\n]+:\n\n[^\n]" texts "${text}")
list(LENGTH sections section_count)
list(LENGTH texts text_count)
if(text_count LESS section_count)
  list(APPEND failures "${section_count} components but only ${text_count} texts")
endif()
if(text MATCHES "libstdc\\+\\+\\.a|libgcc")
  foreach(needed IN ITEMS "GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1"
                          "GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"
                          "END OF TERMS AND CONDITIONS")
    string(FIND "${text}" "${needed}" at)
    if(at EQUAL -1)
      list(APPEND failures "GCC's libraries are linked, and the notices lack '${needed}'")
    endif()
  endforeach()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${NOTICES}:\n  ${text}")
endif()
message(STATUS "${NOTICES}: all ${third_party} third-party inputs of the link have an entry")
