cmake_policy(VERSION 3.25)
# Writes THIRD-PARTY-NOTICES.txt for a linked file from the linker's map: every input that the
# project did not build itself, the Debian package that installed it, and that package's
# copyright file (/usr/share/doc/<package>/copyright), so the notices follow the toolchain that
# did the link. Fails when an input belongs to no package or a package has no copyright file:
# a library nobody can name the licence of must not go out unnoticed.
#
# Usage: cmake -DMAP=zolodlv.link.map -DLINK_DIR=<folder the linker ran in> -DBINARY_DIR=<build>
#              [-DFOREIGN_PREFIXES=<third-party prefixes inside the build>] -DTARGET=zolodlv.dll
#              -DVERSION=13.0 -DOUTPUT=THIRD-PARTY-NOTICES.txt -P ThirdPartyNotices.cmake

include(${CMAKE_CURRENT_LIST_DIR}/LinkInputs.cmake)

zolodlv_link_inputs(MAP "${MAP}" WORKING_DIRECTORY "${LINK_DIR}" FILES inputs
                    MEMBERS_PREFIX members_)
set(third_party)
set(index 0)
foreach(path IN LISTS inputs)
  zolodlv_is_own_input("${path}" "${BINARY_DIR}" "${FOREIGN_PREFIXES}" own)
  if(NOT own)
    list(APPEND third_party "${path}")
    set(members_of_${path} "${members_${index}}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
if(NOT third_party)
  message(FATAL_ERROR "${MAP} names no third-party input: is it the map of ${TARGET}?")
endif()

# One dpkg call for all of them. Its lines are "<package>[:<arch>]: <path>"; a file it does not
# know is reported on stderr.
execute_process(COMMAND dpkg-query -S ${third_party}
                RESULT_VARIABLE rc OUTPUT_VARIABLE owners ERROR_VARIABLE unknown)
string(REPLACE "\n" ";" owner_lines "${owners}")
set(packages)
foreach(line IN LISTS owner_lines)
  if(line MATCHES "^([^ ,]+): (/.+)$")
    set(package "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(DEFINED members_of_${path})
      set(package_of_${path} "${package}")
      list(APPEND packages "${package}")
    endif()
  endif()
endforeach()
set(orphans)
foreach(path IN LISTS third_party)
  if(NOT DEFINED package_of_${path})
    list(APPEND orphans "${path}")
  endif()
endforeach()
if(orphans)
  list(JOIN orphans "\n  " text)
  message(FATAL_ERROR "${TARGET} is linked from files that no Debian package installed, so "
                      "their licence is unknown; name it in the notices before shipping:\n"
                      "  ${text}\n${unknown}")
endif()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

# Wraps a list of names into lines of at most 78 characters, each led by `indent`.
function(wrap_names names indent out)
  set(text "")
  set(line "${indent}")
  foreach(name IN LISTS names)
    string(LENGTH "${line} ${name}," width)
    if(width GREATER 78 AND NOT line STREQUAL indent)
      string(APPEND text "${line},\n")
      set(line "${indent}")
    endif()
    if(line STREQUAL indent)
      string(APPEND line "${name}")
    else()
      string(APPEND line ", ${name}")
    endif()
  endforeach()
  set(${out} "${text}${line}\n" PARENT_SCOPE)
endfunction()

set(rule "==============================================================================")
set(notices "Third-party notices for ${TARGET} ${VERSION}
${rule}

${TARGET} is licensed under the Apache License 2.0 (LICENSE). The linker put the
following third-party components into it. They were taken from the Debian packages
named below, and each package's copyright and licence statement follows in full,
as Debian ships it in /usr/share/doc/<package>/copyright.

")

set(number 0)
foreach(package IN LISTS packages)
  math(EXPR number "${number} + 1")
  string(REGEX REPLACE ":.*" "" doc_name "${package}")
  execute_process(
    COMMAND dpkg-query -W "-f=\${Version}\n\${source:Package}\n\${binary:Summary}\n" ${package}
    RESULT_VARIABLE rc OUTPUT_VARIABLE fields)
  string(REPLACE "\n" ";" fields "${fields}")
  list(GET fields 0 version_of_${package})
  list(GET fields 1 source)
  list(GET fields 2 summary)
  set(copyright_of_${package} /usr/share/doc/${doc_name}/copyright)
  if(NOT EXISTS ${copyright_of_${package}})
    message(FATAL_ERROR "the Debian package ${package} supplied part of ${TARGET} but has no "
                        "${copyright_of_${package}}")
  endif()
  string(APPEND notices "${number}. ${package} ${version_of_${package}} (source package ${source})\n"
                        "   ${summary}\n")
  foreach(path IN LISTS third_party)
    if(package_of_${path} STREQUAL package)
      string(APPEND notices "   ${path}\n")
      if(members_of_${path})
        wrap_names("${members_of_${path}}" "       " names)
        string(APPEND notices "${names}")
      endif()
    endif()
  endforeach()
  string(APPEND notices "\n")
endforeach()

# The statements; two packages built from one source often ship the same file, printed once.
set(number 0)
foreach(package IN LISTS packages)
  math(EXPR number "${number} + 1")
  file(SHA256 ${copyright_of_${package}} hash)
  string(APPEND notices "${rule}\n${number}. ${package} ${version_of_${package}}: "
                        "${copyright_of_${package}}\n${rule}\n\n")
  if(DEFINED first_with_${hash})
    string(APPEND notices "The same statement as that of ${first_with_${hash}} above.\n\n")
  else()
    set(first_with_${hash} ${package})
    file(READ ${copyright_of_${package}} statement)
    string(APPEND notices "${statement}\n")
  endif()
endforeach()

file(WRITE "${OUTPUT}" "${notices}")
