# Who makes the module, as the DLL's version resource and the package name it. One place, so
# that the resource, its test and the release notes cannot disagree.
set(ZOLODLV_PRODUCT_NAME "zolodlv")
set(ZOLODLV_COMPANY_NAME "The zolodlv developers")
set(ZOLODLV_COPYRIGHT_YEARS "2026")
set(ZOLODLV_LEGAL_COPYRIGHT
    "Copyright (C) ${ZOLODLV_COPYRIGHT_YEARS} ${ZOLODLV_COMPANY_NAME}. Apache License 2.0.")

# The four numbers of a Windows file version (13.0 is 13.0.0.0).
set(ZOLODLV_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(ZOLODLV_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
if(ZOLODLV_VERSION_MINOR STREQUAL "")
  set(ZOLODLV_VERSION_MINOR 0)
endif()
if(ZOLODLV_VERSION_PATCH STREQUAL "")
  set(ZOLODLV_VERSION_PATCH 0)
endif()
set(ZOLODLV_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${ZOLODLV_VERSION_MINOR}.${ZOLODLV_VERSION_PATCH}.0")
