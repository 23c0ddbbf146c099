# Writes the release ZIP from the staged package so that the same commit always gives the same
# bytes. CMake's own archivers store each file's access and change times, so Info-ZIP's zip
# writes it, without those extra fields (-X) and without folder entries (-D), the members in
# their fixed order, each dated `package_epoch` (cmake/PackageDate.cmake) and readable by all,
# whatever the umask of whoever built it.

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(zip_file "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")

if(NOT CPACK_ZOLODLV_ZIP)
  message(FATAL_ERROR "the package needs Info-ZIP's zip (Debian package zip; "
                      "bash scripts/deps.sh mingw32 installs it)")
endif()

set(staged_members)
foreach(member IN LISTS CPACK_ZOLODLV_MEMBERS)
  if(NOT EXISTS "${staged}/${member}")
    message(FATAL_ERROR "the package's member ${member} was not installed into ${staged}")
  endif()
  file(CHMOD "${staged}/${member}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND staged_members "${member}")
endforeach()
# ZIP times are local times without a zone: written and read here as UTC.
execute_process(COMMAND touch -d @${package_epoch} ${staged_members}
                WORKING_DIRECTORY "${staged}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not date the package's members with ${package_epoch}")
endif()
file(REMOVE "${zip_file}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                        ${CPACK_ZOLODLV_ZIP} -X -D -q "${zip_file}" ${staged_members}
                WORKING_DIRECTORY "${staged}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zip could not write ${zip_file}")
endif()
file(CHMOD "${zip_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${zip_file}")
