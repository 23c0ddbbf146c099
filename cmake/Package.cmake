# The release package for the host's integrator: `cmake --build --preset mingw32 --target
# package` makes zolodlv-<version>-win32.zip with the DLL, the site check zolodlv-check.exe, the
# documents below and the SHA-256 sums of them all, and nothing else: the stand-in error service and the test programs have no
# install rule. The ZIP is the same byte for byte from the same commit (cmake/PackageZip.cmake);
# with a certificate configured the DLL and the check in it are signed (cmake/Signing.cmake).
if(NOT WIN32)
  return()
endif()
include(Signing)

# Files made for the package at build time, beside the sources' own.
set(ZOLODLV_PACKAGE_FILES_DIR ${PROJECT_BINARY_DIR}/package-files)

# The integrator's notes with the version of project(), with Windows line ends for Notepad.
configure_file(${PROJECT_SOURCE_DIR}/docs/INSTALL.txt ${ZOLODLV_PACKAGE_FILES_DIR}/INSTALL.txt
               @ONLY NEWLINE_STYLE CRLF)

# The licences of what the linker put into the DLL, made from its map after every link.
set(notices ${ZOLODLV_PACKAGE_FILES_DIR}/THIRD-PARTY-NOTICES.txt)
get_filename_component(link_dir ${ZOLODLV_LINK_MAP} DIRECTORY)  # where the linker ran
add_custom_command(
  OUTPUT ${notices}
  COMMAND ${CMAKE_COMMAND} -DMAP=${ZOLODLV_LINK_MAP} -DLINK_DIR=${link_dir}
          -DBINARY_DIR=${PROJECT_BINARY_DIR} -DFOREIGN_PREFIXES=${ZOLODLV_MINGW_PREFIX}
          -DTARGET=zolodlv.dll -DVERSION=${PROJECT_VERSION} -DOUTPUT=${notices}
          -P ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  DEPENDS zolodlv ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
          ${PROJECT_SOURCE_DIR}/cmake/LinkInputs.cmake
  COMMENT "Writing the third-party notices of zolodlv.dll from its link")
add_custom_target(zolodlv_notices ALL DEPENDS ${notices})

# What the package holds beside the DLL and SHA256SUMS, under these files' names, in this
# order. A new document is one more line here.
set(ZOLODLV_PACKAGE_DOCUMENTS
  ${ZOLODLV_PACKAGE_FILES_DIR}/INSTALL.txt
  ${PROJECT_SOURCE_DIR}/docs/openapi.yaml
  ${PROJECT_SOURCE_DIR}/docs/order.xsd
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${notices})

set(ZOLODLV_PACKAGE_MEMBERS zolodlv.dll zolodlv-check.exe)
foreach(document IN LISTS ZOLODLV_PACKAGE_DOCUMENTS)
  get_filename_component(name ${document} NAME)
  list(APPEND ZOLODLV_PACKAGE_MEMBERS ${name})
endforeach()

install(FILES $<TARGET_FILE:zolodlv> $<TARGET_FILE:zolodlv-check> ${ZOLODLV_PACKAGE_DOCUMENTS}
        DESTINATION .)
zolodlv_sign_on_install(zolodlv.dll)
zolodlv_sign_on_install(zolodlv-check.exe)
# Written where the files were just installed (and the DLL signed), so the sums are those of
# the packaged bytes.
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

# CPack stages the installed files and hands them to PackageZip.cmake, which zips them in the
# order above with the commit's date.
find_program(ZOLODLV_ZIP zip)
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/PackageZip.cmake)
set(CPACK_PACKAGE_NAME zolodlv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zolodlv-${PROJECT_VERSION}-win32)
# The members sit at the archive's top, as they go into the host's folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ZOLODLV_MEMBERS ${ZOLODLV_PACKAGE_MEMBERS} SHA256SUMS)
set(CPACK_ZOLODLV_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZOLODLV_ZIP ${ZOLODLV_ZIP})
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
