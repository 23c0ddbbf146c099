# Who makes the module and whom a site asks: the DLL's version resource, the release's
# INSTALL.txt and SECURITY.md and the MSI all take these from here, so that they cannot
# disagree. The contacts are set per release build (-DZOLODLV_SUPPORT_CONTACT=...); a signed
# build stops without them (cmake/Signing.cmake), an unsigned one says that none is set.
set(ZOLODLV_PRODUCT_NAME "zolodlv")
set(ZOLODLV_COMPANY_NAME "The zolodlv developers")
set(ZOLODLV_COPYRIGHT_YEARS "2026")
set(ZOLODLV_LEGAL_COPYRIGHT
    "Copyright (C) ${ZOLODLV_COPYRIGHT_YEARS} ${ZOLODLV_COMPANY_NAME}. Apache License 2.0.")
set(ZOLODLV_SUPPORT_CONTACT "" CACHE STRING
    "Where a site gets support for this release (an address or web page; empty: none set)")
set(ZOLODLV_SECURITY_CONTACT "" CACHE STRING
    "Where a vulnerability in this release is reported privately (empty: none set)")
set(ZOLODLV_PRODUCT_URL "" CACHE STRING
    "The product's web page, which Programs and Features links to (empty: none)")

# The texts that stand where a contact goes.
function(zolodlv_contact_text value what out)
  if(value STREQUAL "")
    set(${out} "no ${what} contact set" PARENT_SCOPE)
  else()
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()
zolodlv_contact_text("${ZOLODLV_SUPPORT_CONTACT}" support ZOLODLV_SUPPORT_CONTACT_TEXT)
zolodlv_contact_text("${ZOLODLV_SECURITY_CONTACT}" security ZOLODLV_SECURITY_CONTACT_TEXT)
foreach(contact IN ITEMS ZOLODLV_SUPPORT_CONTACT ZOLODLV_SECURITY_CONTACT ZOLODLV_PRODUCT_URL)
  if(${contact} MATCHES "[\"\\\\]")
    # It is written into a C string of the version resource.
    message(FATAL_ERROR "${contact} '${${contact}}' holds a quote or a backslash")
  endif()
endforeach()

# Programs and Features links to the product's page and to support: an address is a mailto: link.
set(ZOLODLV_HELP_LINK "${ZOLODLV_SUPPORT_CONTACT}")
if(ZOLODLV_HELP_LINK MATCHES "^[^:/]+@[^@]+$")
  set(ZOLODLV_HELP_LINK "mailto:${ZOLODLV_HELP_LINK}")
endif()

# The MSI's identity for the product's whole life: every release carries this UpgradeCode, so
# that each finds and replaces the one installed. Never change it.
set(ZOLODLV_MSI_UPGRADE_CODE "5E3F0C8A-7D21-4B6E-9A43-1C2D8E7F6A05")

# The version of this build, a release or not.
include(${CMAKE_CURRENT_LIST_DIR}/BuildVersion.cmake)
