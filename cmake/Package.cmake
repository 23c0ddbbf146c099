# The release package for the host's integrator: `cmake --build --preset mingw32 --target
# package` makes zolodlv-<version>-win32.zip with the DLL, its installation notes, the HTTP
# interface description with the schema of its order document, and the SHA-256 sums of those
# four, and nothing else: the stand-in
# error service and the test programs have no install rule.
if(NOT WIN32)
  return()
endif()

set(ZOLODLV_PACKAGE_MEMBERS zolodlv.dll INSTALL.txt openapi.yaml order.xsd)
install(FILES $<TARGET_FILE:zolodlv> ${PROJECT_SOURCE_DIR}/docs/INSTALL.txt
              ${PROJECT_SOURCE_DIR}/docs/openapi.yaml ${PROJECT_SOURCE_DIR}/docs/order.xsd
        DESTINATION .)
# Written where the files were just installed, so the sums are those of the packaged bytes.
install(CODE "set(ZOLODLV_PACKAGE_MEMBERS \"${ZOLODLV_PACKAGE_MEMBERS}\")")
install(CODE [[
  set(staged "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(sums "")
  foreach(member IN LISTS ZOLODLV_PACKAGE_MEMBERS)
    file(SHA256 "${staged}/${member}" hash)
    string(APPEND sums "${hash}  ${member}\n")
  endforeach()
  file(WRITE "${staged}/SHA256SUMS" "${sums}")
]])

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zolodlv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zolodlv-${PROJECT_VERSION}-win32)
# The members sit at the archive's top, as they go into the host's folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
