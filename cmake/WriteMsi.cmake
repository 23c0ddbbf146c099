# Builds the MSI from the staged package (CPack's External generator, after the ZIP): fills in
# cmake/zolodlv.wxs.in, has wixl build it, and mends with msibuild what wixl writes otherwise:
# the summary's dates (`package_epoch`, where wixl writes the time), the programs' versions and
# languages (wixl reads no version resource), no MsiFileHash for them (Windows Installer compares
# a versioned file by its version), and the folder-keeping component made permanent. Then the
# ProductCode and the package code are made from a hash of the finished database, so that a
# database that differs in any table or stream is another package of another product, and the
# same staged files always give the same bytes. Last, it is signed when the DLL is.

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

# msibuild on the MSI with `arguments`; `what` names the step for its failure.
function(msibuild what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_ZOLODLV_MSIBUILD} "${msi_file}"
                          ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msibuild could not ${what} ${msi_file}:\n${out}")
  endif()
endfunction()

# The components: zolodlv.dll into the host's folder, every other file into the product's.
set(MSI_MODULE_COMPONENTS "")
set(MSI_PRODUCT_COMPONENTS "")
set(MSI_COMPONENT_REFS "")
set(versioned)
foreach(member IN LISTS CPACK_ZOLODLV_MSI_FILES)
  if(NOT EXISTS "${staged}/${member}")
    message(FATAL_ERROR "the MSI's file ${member} was not installed into ${staged}")
  endif()
  string(MAKE_C_IDENTIFIER "${member}" id)
  product_guid("component ${member}" guid)
  if(member MATCHES "\\.(dll|exe)$")
    list(APPEND versioned f_${id})
  endif()
  set(component
    "          <Component Id=\"c_${id}\" Guid=\"${guid}\">\n"
    "            <File Id=\"f_${id}\" Name=\"${member}\" Source=\"${member}\" KeyPath=\"yes\"/>\n"
    "          </Component>\n")
  if(member STREQUAL "zolodlv.dll")
    string(APPEND MSI_MODULE_COMPONENTS ${component})
  else()
    string(APPEND MSI_PRODUCT_COMPONENTS ${component})
  endif()
  string(APPEND MSI_COMPONENT_REFS "      <ComponentRef Id=\"c_${id}\"/>\n")
endforeach()

set(MSI_VERSION "${CPACK_ZOLODLV_MSI_VERSION}")
set(MSI_UPGRADE_CODE "${CPACK_ZOLODLV_MSI_UPGRADE_CODE}")
# Stands for both codes until the database is finished.
set(MSI_PLACEHOLDER_CODE "00000000-0000-0000-0000-000000000000")
product_guid("component install folder" MSI_FOLDER_COMPONENT)
product_guid("component keep the module folder" MSI_KEEP_FOLDER_COMPONENT)
xml_escape("${CPACK_ZOLODLV_MSI_PRODUCT_NAME}" MSI_PRODUCT_NAME)
xml_escape("${CPACK_ZOLODLV_MSI_MANUFACTURER}" MSI_MANUFACTURER)
xml_escape("${CPACK_ZOLODLV_MSI_SUPPORT}" MSI_SUPPORT)
xml_escape("${CPACK_ZOLODLV_MSI_SECURITY}" MSI_SECURITY)
# Programs and Features' links, where cmake/ProductInfo.cmake has them.
set(MSI_LINKS "")
function(add_link property value)
  if(NOT value STREQUAL "")
    xml_escape("${value}" value)
    set(MSI_LINKS "${MSI_LINKS}    <Property Id=\"${property}\" Value=\"${value}\"/>\n" PARENT_SCOPE)
  endif()
endfunction()
add_link(ARPHELPLINK "${CPACK_ZOLODLV_MSI_HELP_LINK}")
add_link(ARPURLINFOABOUT "${CPACK_ZOLODLV_MSI_ABOUT_LINK}")
configure_file("${CPACK_ZOLODLV_MSI_TEMPLATE}" "${msi_work}/zolodlv.wxs" @ONLY)

file(REMOVE "${msi_file}")
# The sources are named relative to the staged folder, where it runs.
execute_process(COMMAND ${CPACK_ZOLODLV_WIXL} --arch x86 -o "${msi_file}" "${msi_work}/zolodlv.wxs"
                WORKING_DIRECTORY "${staged}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wixl could not build ${msi_file}:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC date -u -d @${package_epoch} "+%Y/%m/%d %H:%M:%S"
                OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write the date ${package_epoch}")
endif()
function(write_summary package_code)
  file(WRITE "${msi_work}/_SummaryInformation.idt"
    "PropertyId\tValue\ni2\tl255\n_SummaryInformation\tPropertyId\n"
    "9\t{${package_code}}\n12\t${date}\n13\t${date}\n")
endfunction()
write_summary(${MSI_PLACEHOLDER_CODE})
set(queries)
foreach(file_id IN LISTS versioned)
  list(APPEND queries
    -q "UPDATE `File` SET `Version` = '${CPACK_ZOLODLV_MSI_FILE_VERSION}', `Language` = '1033' WHERE `File` = '${file_id}'"
    -q "DELETE FROM `MsiFileHash` WHERE `File_` = '${file_id}'")
endforeach()
# wixl has no Permanent attribute (msidbComponentAttributesPermanent).
list(APPEND queries -q "UPDATE `Component` SET `Attributes` = 16 WHERE `Component` = 'KeepModuleFolder'")
msibuild("mend" -i "${msi_work}/_SummaryInformation.idt" ${queries})

file(SHA256 "${msi_file}" database_hash)
product_guid("product ${database_hash}" product_code)
product_guid("package ${database_hash}" package_code)
write_summary(${package_code})
msibuild("write the codes into" -i "${msi_work}/_SummaryInformation.idt"
         -q "UPDATE `Property` SET `Value` = '{${product_code}}' WHERE `Property` = 'ProductCode'")
message(STATUS "${msi_file}: ProductVersion ${MSI_VERSION}, ProductCode {${product_code}}, "
               "package code {${package_code}}")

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
