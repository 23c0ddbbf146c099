# CPack's External generator runs this on the staged package: the ZIP, then the MSI of the same
# files, both dated with the commit (cmake/PackageDate.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/PackageDate.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PackageZip.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WriteMsi.cmake)
if(CPACK_ZOLODLV_SIGN_COMMAND)
  message(STATUS "The release is SIGNED: ${CPACK_EXTERNAL_BUILT_PACKAGES}")
else()
  message(STATUS "The release is UNSIGNED (no certificate configured): "
                 "${CPACK_EXTERNAL_BUILT_PACKAGES}")
endif()
