# The release for the host's integrator: `cmake --build --preset mingw32 --target package`
# makes zolodlv-<version>-win32.zip, with the DLL, the site check zolodlv-check.exe, the
# documents below and the SHA-256 sums of them all, and beside it zolodlv-<version>-win32.msi,
# which installs the same files (cmake/PackageMsi.cmake). Nothing else goes in: the stand-in
# error service and the test programs have no install rule. Both are the same byte for byte
# from the same commit (cmake/PackageZip.cmake); with a certificate configured the DLL and the
# check in them and the MSI are signed (cmake/Signing.cmake), and without one both names end
# in "-unsigned".
if(NOT WIN32)
  return()
endif()
include(Signing)

# Files made for the package at build time, beside the sources' own.
set(ZOLODLV_PACKAGE_FILES_DIR ${PROJECT_BINARY_DIR}/package-files)
# A build that is no release says so in its version (13.0.4711.815-dev, cmake/BuildVersion.cmake).
if(ZOLODLV_SIGN_PKCS12)
  set(ZOLODLV_PACKAGE_NAME zolodlv-${ZOLODLV_VERSION}-win32)
else()
  set(ZOLODLV_PACKAGE_NAME zolodlv-${ZOLODLV_VERSION}-win32-unsigned)
endif()
# The MSI's file name, as INSTALL.txt's commands give it.
set(ZOLODLV_MSI_FILE_NAME ${ZOLODLV_PACKAGE_NAME}.msi)
if(ZOLODLV_RELEASED)
  set(ZOLODLV_RELEASE_TEXT "release ${ZOLODLV_VERSION}")
else()
  set(ZOLODLV_RELEASE_TEXT "${ZOLODLV_VERSION}: no release, a build of source tree ${ZOLODLV_SOURCE_TREE}")
endif()

# The documents for people, with Windows line ends for Notepad; INSTALL.txt with the version
# (cmake/BuildVersion.cmake), the file names and the contacts of cmake/ProductInfo.cmake.
configure_file(${PROJECT_SOURCE_DIR}/docs/INSTALL.txt ${ZOLODLV_PACKAGE_FILES_DIR}/INSTALL.txt
               @ONLY NEWLINE_STYLE CRLF)
# Copies `source` to `output` with CR LF line ends, each `old` text replaced by its `new`
# (which must be there); rewritten only when that changes it.
function(zolodlv_text_for_people source output)
  file(READ ${source} text)
  set(replacements ${ARGN})
  while(replacements)
    list(POP_FRONT replacements old new)
    string(FIND "${text}" "${old}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${source} no longer holds '${old}', which the package replaces")
    endif()
    string(REPLACE "${old}" "${new}" text "${text}")
  endwhile()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output}.new "${text}")
  configure_file(${output}.new ${output} COPYONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
zolodlv_text_for_people(${PROJECT_SOURCE_DIR}/LICENSE ${ZOLODLV_PACKAGE_FILES_DIR}/LICENSE)
zolodlv_text_for_people(${PROJECT_SOURCE_DIR}/CHANGELOG.md
                        ${ZOLODLV_PACKAGE_FILES_DIR}/CHANGELOG.md)
# SECURITY.md as shipped names the release's own channel, from cmake/ProductInfo.cmake.
if(ZOLODLV_SECURITY_CONTACT STREQUAL "")
  set(security_channel "Report a vulnerability privately to whoever gave you this package: it was
built without a security contact")
else()
  set(security_channel "Report a vulnerability privately to this release's security contact:
${ZOLODLV_SECURITY_CONTACT}")
endif()
zolodlv_text_for_people(${PROJECT_SOURCE_DIR}/SECURITY.md ${ZOLODLV_PACKAGE_FILES_DIR}/SECURITY.md
  "Report a vulnerability privately, through the repository's private vulnerability reporting
(the \"Security\" tab, \"Report a vulnerability\"). The SECURITY.md in a release's package names
that release's security contact instead"
  "${security_channel}")

# The licences of what the linker put into the shipped programs, made from their maps after
# every link: the DLL's, and the site check's when it is built.
set(notices ${ZOLODLV_PACKAGE_FILES_DIR}/THIRD-PARTY-NOTICES.txt)
get_filename_component(link_dir ${ZOLODLV_LINK_MAP} DIRECTORY)  # where the linker ran
set(notice_targets zolodlv.dll)
set(notice_maps ${ZOLODLV_LINK_MAP})
set(notice_link_dirs ${link_dir})
set(notice_depends zolodlv)
if(TARGET zolodlv-check AND ZOLODLV_CHECK_LINK_MAP)
  get_filename_component(check_link_dir ${ZOLODLV_CHECK_LINK_MAP} DIRECTORY)
  list(APPEND notice_targets zolodlv-check.exe)
  list(APPEND notice_maps ${ZOLODLV_CHECK_LINK_MAP})
  list(APPEND notice_link_dirs ${check_link_dir})
  list(APPEND notice_depends zolodlv-check)
endif()
string(REPLACE ";" "," notice_targets "${notice_targets}")
string(REPLACE ";" "," notice_maps "${notice_maps}")
string(REPLACE ";" "," notice_link_dirs "${notice_link_dirs}")
add_custom_command(
  OUTPUT ${notices}
  COMMAND ${CMAKE_COMMAND} -DTARGETS=${notice_targets} -DMAPS=${notice_maps}
          -DLINK_DIRS=${notice_link_dirs} -DBINARY_DIR=${PROJECT_BINARY_DIR}
          -DFOREIGN_PREFIXES=${ZOLODLV_MINGW_PREFIX} -DVERSION=${ZOLODLV_VERSION}
          -DOUTPUT=${notices} -P ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
  DEPENDS ${notice_depends} ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.cmake
          ${PROJECT_SOURCE_DIR}/cmake/NoticeComponents.cmake
          ${PROJECT_SOURCE_DIR}/cmake/LinkInputs.cmake
  COMMENT "Writing the third-party notices of ${notice_targets} from their links")
add_custom_target(zolodlv_notices ALL DEPENDS ${notices})

# What the package holds beside the DLL and SHA256SUMS, under these files' names, in this
# order. A new document is one more line here.
set(ZOLODLV_PACKAGE_DOCUMENTS
  ${ZOLODLV_PACKAGE_FILES_DIR}/INSTALL.txt
  ${PROJECT_SOURCE_DIR}/docs/openapi.yaml
  ${PROJECT_SOURCE_DIR}/docs/order.xsd
  ${ZOLODLV_PACKAGE_FILES_DIR}/CHANGELOG.md
  ${ZOLODLV_PACKAGE_FILES_DIR}/LICENSE
  ${ZOLODLV_PACKAGE_FILES_DIR}/SECURITY.md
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
# Written where the files were just installed (and the programs signed), so the sums are those of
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

# CPack stages the installed files and hands them to PackageRelease.cmake, which zips them in
# the order above and builds the MSI of them, both dated with the commit.
find_program(ZOLODLV_ZIP zip)
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/PackageRelease.cmake)
set(CPACK_PACKAGE_NAME zolodlv)
set(CPACK_PACKAGE_VERSION ${ZOLODLV_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${ZOLODLV_PACKAGE_NAME})
# The members sit at the archive's top, as they go into the host's folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ZOLODLV_MEMBERS ${ZOLODLV_PACKAGE_MEMBERS} SHA256SUMS)
set(CPACK_ZOLODLV_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZOLODLV_ZIP ${ZOLODLV_ZIP})
set(CPACK_ZOLODLV_SIGN_COMMAND "${ZOLODLV_SIGN_COMMAND}")
include(PackageMsi)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
