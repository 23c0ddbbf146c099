# Builds the MSI from the staged package (CPack's External generator, after the ZIP): fills in
# cmake/zolodlv.wxs.in, has wixl build it, dates its summary with `package_epoch` and gives it
# a package code made from its files (wixl writes the time and a random code there), and signs
# it when the DLL is signed. The same staged files give the same bytes, signature aside.

if(NOT CPACK_ZOLODLV_WIXL OR NOT CPACK_ZOLODLV_MSIBUILD)
  message(FATAL_ERROR "the MSI needs wixl and msitools' msibuild (Debian packages wixl and "
                      "msitools; bash scripts/deps.sh mingw32 installs them)")
endif()

set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(msi_file "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")
set(msi_work "${CPACK_TOPLEVEL_DIRECTORY}/msi")
file(REMOVE_RECURSE "${msi_work}")
file(MAKE_DIRECTORY "${msi_work}")

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/MsiCodes.cmake)
function(product_guid name out)
  zolodlv_msi_guid("${CPACK_ZOLODLV_MSI_UPGRADE_CODE}" "${name}" guid)
  set(${out} "${guid}" PARENT_SCOPE)
endfunction()

set(MSI_COMPONENTS "")
set(versioned)
set(MSI_COMPONENT_REFS "")
set(content "")
foreach(member IN LISTS CPACK_ZOLODLV_MSI_FILES)
  if(NOT EXISTS "${staged}/${member}")
    message(FATAL_ERROR "the MSI's file ${member} was not installed into ${staged}")
  endif()
  string(MAKE_C_IDENTIFIER "${member}" id)
  product_guid("component ${member}" guid)
  # wixl reads no program's version resource: msibuild writes it below, so that Windows
  # Installer treats the program as the versioned file it is.
  if(member MATCHES "\\.(dll|exe)$")
    list(APPEND versioned f_${id})
  endif()
  string(APPEND MSI_COMPONENTS
    "          <Component Id=\"c_${id}\" Guid=\"${guid}\">\n"
    "            <File Id=\"f_${id}\" Name=\"${member}\" Source=\"${member}\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  string(APPEND MSI_COMPONENT_REFS "      <ComponentRef Id=\"c_${id}\"/>\n")
  file(SHA256 "${staged}/${member}" hash)
  string(APPEND content "${hash}  ${member}\n")
endforeach()
set(MSI_VERSION "${CPACK_ZOLODLV_MSI_VERSION}")
set(MSI_UPGRADE_CODE "${CPACK_ZOLODLV_MSI_UPGRADE_CODE}")
zolodlv_msi_product_code("${MSI_UPGRADE_CODE}" "${MSI_VERSION}" MSI_PRODUCT_CODE)
string(SHA256 content_hash "${content}")
product_guid("package ${MSI_VERSION} ${content_hash}" MSI_PACKAGE_CODE)
product_guid("component install folder" MSI_FOLDER_COMPONENT)
xml_escape("${CPACK_ZOLODLV_MSI_MANUFACTURER}" MSI_MANUFACTURER)
xml_escape("${CPACK_ZOLODLV_MSI_SUPPORT}" MSI_SUPPORT)
xml_escape("${CPACK_ZOLODLV_MSI_SECURITY}" MSI_SECURITY)
configure_file("${CPACK_ZOLODLV_MSI_TEMPLATE}" "${msi_work}/zolodlv.wxs" @ONLY)

file(REMOVE "${msi_file}")
# The sources are named relative to the staged folder, where it runs.
execute_process(COMMAND ${CPACK_ZOLODLV_WIXL} --arch x86 -o "${msi_file}" "${msi_work}/zolodlv.wxs"
                WORKING_DIRECTORY "${staged}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wixl could not build ${msi_file}:\n${out}")
endif()

# The summary's dates and package code, replaced through msibuild's table import, and the
# programs' versions.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC date -u -d @${package_epoch} "+%Y/%m/%d %H:%M:%S"
                OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write the date ${package_epoch}")
endif()
file(WRITE "${msi_work}/_SummaryInformation.idt"
  "PropertyId\tValue\ni2\tl255\n_SummaryInformation\tPropertyId\n"
  "9\t{${MSI_PACKAGE_CODE}}\n12\t${date}\n13\t${date}\n")
set(queries)
foreach(file_id IN LISTS versioned)
  list(APPEND queries -q "UPDATE `File` SET `Version` = '${CPACK_ZOLODLV_MSI_FILE_VERSION}' WHERE `File` = '${file_id}'")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_ZOLODLV_MSIBUILD} "${msi_file}"
                        -i "${msi_work}/_SummaryInformation.idt" ${queries}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "msibuild could not date ${msi_file}:\n${out}")
endif()

if(CPACK_ZOLODLV_SIGN_COMMAND)
  file(REMOVE "${msi_file}.signed")
  execute_process(COMMAND ${CPACK_ZOLODLV_SIGN_COMMAND} -in "${msi_file}" -out "${msi_file}.signed"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "osslsigncode could not sign ${msi_file}:\n${out}")
  endif()
  file(RENAME "${msi_file}.signed" "${msi_file}")
endif()
file(CHMOD "${msi_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CPACK_EXTERNAL_BUILT_PACKAGES "${msi_file}")
