# CPack's External generator runs this on the staged package: it writes the ZIP so that the same
# commit always gives the same bytes. CMake's own archivers store each file's access and change
# times, so Info-ZIP's zip writes it, without those extra fields (-X) and without folder entries
# (-D), the members in their fixed order, each dated with the commit: SOURCE_DATE_EPOCH when it
# is set, else the time of the source tree's last commit.

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(zip_file "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")

if(NOT CPACK_ZOLODLV_ZIP)
  message(FATAL_ERROR "the package needs Info-ZIP's zip (Debian package zip; "
                      "bash scripts/deps.sh mingw32 installs it)")
endif()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_ZOLODLV_SOURCE_DIR}" log -1 --format=%ct
                  RESULT_VARIABLE rc OUTPUT_VARIABLE epoch ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR epoch STREQUAL "")
    message(FATAL_ERROR "the package's date is that of the last commit, and "
                        "${CPACK_ZOLODLV_SOURCE_DIR} is no git checkout: set SOURCE_DATE_EPOCH")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${epoch}' is no time a ZIP can hold (1980 or later)")
endif()

set(staged_members)
foreach(member IN LISTS CPACK_ZOLODLV_MEMBERS)
  if(NOT EXISTS "${staged}/${member}")
    message(FATAL_ERROR "the package's member ${member} was not installed into ${staged}")
  endif()
  list(APPEND staged_members "${member}")
endforeach()
# ZIP times are local times without a zone: written and read here as UTC.
execute_process(COMMAND touch -d @${epoch} ${staged_members}
                WORKING_DIRECTORY "${staged}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not date the package's members with ${epoch}")
endif()
file(REMOVE "${zip_file}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                        ${CPACK_ZOLODLV_ZIP} -X -D -q "${zip_file}" ${staged_members}
                WORKING_DIRECTORY "${staged}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zip could not write ${zip_file}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES "${zip_file}")
