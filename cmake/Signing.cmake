# Authenticode signing of the packaged DLL with osslsigncode, when a certificate is configured:
#   -DZOLODLV_SIGN_PKCS12=signer.p12 -DZOLODLV_SIGN_PASSWORD_FILE=password.txt
# The password is read from its file by osslsigncode itself (-readpass), so it is on no command
# line. The DLL in the build tree stays unsigned: that is the file anyone can rebuild byte for
# byte; the signature is added to the installed copy only, before its sum is taken.
set(ZOLODLV_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file with the code-signing certificate and key for the packaged zolodlv.dll (empty: unsigned)")
set(ZOLODLV_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File whose first line is the password of ZOLODLV_SIGN_PKCS12")
set(ZOLODLV_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamping service for the signature (empty: no time stamp)")

# The osslsigncode command line that signs a file given by -in and -out (empty: unsigned).
set(ZOLODLV_SIGN_COMMAND "")
if(ZOLODLV_SIGN_PKCS12)
  find_program(ZOLODLV_OSSLSIGNCODE osslsigncode REQUIRED)
  foreach(file IN ITEMS ZOLODLV_SIGN_PKCS12 ZOLODLV_SIGN_PASSWORD_FILE)
    if(NOT EXISTS "${${file}}")
      message(FATAL_ERROR "${file}: '${${file}}' does not exist")
    endif()
  endforeach()
  # A signed release says who made it, and so must say whom to ask (cmake/ProductInfo.cmake).
  foreach(contact IN ITEMS ZOLODLV_SUPPORT_CONTACT ZOLODLV_SECURITY_CONTACT)
    if(${contact} STREQUAL "")
      message(FATAL_ERROR "a signed release names its contacts: set ${contact}")
    endif()
  endforeach()
  set(ZOLODLV_SIGN_COMMAND ${ZOLODLV_OSSLSIGNCODE} sign -pkcs12 ${ZOLODLV_SIGN_PKCS12}
      -readpass ${ZOLODLV_SIGN_PASSWORD_FILE} -h sha256 -n ${ZOLODLV_PRODUCT_NAME})
  if(ZOLODLV_SIGN_TIMESTAMP_URL)
    list(APPEND ZOLODLV_SIGN_COMMAND -ts ${ZOLODLV_SIGN_TIMESTAMP_URL})
  endif()
  message(STATUS "The package is signed with ${ZOLODLV_SIGN_PKCS12}")
else()
  message(STATUS "The package is UNSIGNED (no ZOLODLV_SIGN_PKCS12): its files say -unsigned")
endif()

# Signs the installed `member` in place when a certificate is configured; does nothing otherwise.
function(zolodlv_sign_on_install member)
  if(NOT ZOLODLV_SIGN_PKCS12)
    return()
  endif()
  install(CODE "set(ZOLODLV_SIGN_COMMAND \"${ZOLODLV_SIGN_COMMAND}\")\nset(ZOLODLV_SIGN_MEMBER ${member})")
  install(CODE [[
    set(unsigned "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZOLODLV_SIGN_MEMBER}")
    file(REMOVE "${unsigned}.signed")
    execute_process(COMMAND ${ZOLODLV_SIGN_COMMAND} -in "${unsigned}" -out "${unsigned}.signed"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "osslsigncode could not sign ${unsigned}:\n${out}")
    endif()
    file(RENAME "${unsigned}.signed" "${unsigned}")
    file(CHMOD "${unsigned}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS "Signed: ${unsigned}")
  ]])
endfunction()
