# The Windows Installer package beside the ZIP: the same files, installed per machine into
# INSTALLFOLDER (by default Program Files (x86)\zolodlv), silently with msiexec /qn, upgraded
# and rolled back by installing another release's MSI. Debian's wixl builds it from
# cmake/zolodlv.wxs.in when CPack runs (cmake/WriteMsi.cmake), msitools' msibuild dates it
# with the commit, and osslsigncode signs it with the DLL's certificate.
find_program(ZOLODLV_WIXL wixl)
find_program(ZOLODLV_MSIBUILD msibuild)

set(CPACK_ZOLODLV_WIXL ${ZOLODLV_WIXL})
set(CPACK_ZOLODLV_MSIBUILD ${ZOLODLV_MSIBUILD})
set(CPACK_ZOLODLV_MSI_TEMPLATE ${PROJECT_SOURCE_DIR}/cmake/zolodlv.wxs.in)
set(CPACK_ZOLODLV_MSI_VERSION ${PROJECT_VERSION})
set(CPACK_ZOLODLV_MSI_FILE_VERSION ${ZOLODLV_FILE_VERSION})
set(CPACK_ZOLODLV_MSI_UPGRADE_CODE ${ZOLODLV_MSI_UPGRADE_CODE})
set(CPACK_ZOLODLV_MSI_MANUFACTURER "${ZOLODLV_COMPANY_NAME}")
set(CPACK_ZOLODLV_MSI_SUPPORT "${ZOLODLV_SUPPORT_CONTACT_TEXT}")
set(CPACK_ZOLODLV_MSI_SECURITY "${ZOLODLV_SECURITY_CONTACT_TEXT}")
# The files it installs: the ZIP's, without the sums (Windows Installer keeps its own).
set(CPACK_ZOLODLV_MSI_FILES ${ZOLODLV_PACKAGE_MEMBERS})
