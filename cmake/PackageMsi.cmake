# The Windows Installer package beside the ZIP: zolodlv.dll into the host's module folder
# INSTALLFOLDER, which the first install names and later ones remember, and the site check and
# the papers into the product's own folder (Program Files (x86)\zolodlv), per machine, silently
# with msiexec /qn; every other build of the product is replaced, older or newer. Debian's wixl
# builds it from cmake/zolodlv.wxs.in when CPack runs (cmake/WriteMsi.cmake), msitools'
# msibuild mends and dates it, and osslsigncode signs it with the DLL's certificate.
find_program(ZOLODLV_WIXL wixl)
find_program(ZOLODLV_MSIBUILD msibuild)

# Windows Installer's ProductVersion: a release's version, or the four numbers of a build that
# is no release (of which Windows Installer compares three).
if(ZOLODLV_RELEASED)
  set(ZOLODLV_MSI_VERSION ${ZOLODLV_VERSION})
else()
  set(ZOLODLV_MSI_VERSION ${ZOLODLV_FILE_VERSION})
endif()
# Programs and Features tells a signed build from an unsigned one by its name too.
set(msi_product_name "zolodlv ${ZOLODLV_VERSION}")
if(NOT ZOLODLV_SIGN_PKCS12)
  string(APPEND msi_product_name " (unsigned)")
endif()

set(CPACK_ZOLODLV_WIXL ${ZOLODLV_WIXL})
set(CPACK_ZOLODLV_MSIBUILD ${ZOLODLV_MSIBUILD})
set(CPACK_ZOLODLV_MSI_TEMPLATE ${PROJECT_SOURCE_DIR}/cmake/zolodlv.wxs.in)
set(CPACK_ZOLODLV_MSI_VERSION ${ZOLODLV_MSI_VERSION})
set(CPACK_ZOLODLV_MSI_PRODUCT_NAME "${msi_product_name}")
set(CPACK_ZOLODLV_MSI_FILE_VERSION ${ZOLODLV_FILE_VERSION})
set(CPACK_ZOLODLV_MSI_UPGRADE_CODE ${ZOLODLV_MSI_UPGRADE_CODE})
set(CPACK_ZOLODLV_MSI_MANUFACTURER "${ZOLODLV_COMPANY_NAME}")
set(CPACK_ZOLODLV_MSI_SUPPORT "${ZOLODLV_SUPPORT_CONTACT_TEXT}")
set(CPACK_ZOLODLV_MSI_SECURITY "${ZOLODLV_SECURITY_CONTACT_TEXT}")
set(CPACK_ZOLODLV_MSI_HELP_LINK "${ZOLODLV_HELP_LINK}")
set(CPACK_ZOLODLV_MSI_ABOUT_LINK "${ZOLODLV_PRODUCT_URL}")
# The files it installs: the ZIP's, without the sums (Windows Installer keeps its own).
set(CPACK_ZOLODLV_MSI_FILES ${ZOLODLV_PACKAGE_MEMBERS})
