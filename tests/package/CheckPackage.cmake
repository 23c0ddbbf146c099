cmake_policy(VERSION 3.25)
# Builds the release ZIP with CPack into a folder of its own and checks that it holds exactly
# the DLL, INSTALL.txt, openapi.yaml, order.xsd and SHA256SUMS, that the sums are those of the
# members, and that the packaged DLL is the one built.
# Usage: cmake -DCPACK=cpack -DCONFIG=CPackConfig.cmake -DOUT=dir -DVERSION=13.0 -DDLL=zolodlv.dll
#              -P CheckPackage.cmake

set(expected INSTALL.txt SHA256SUMS openapi.yaml order.xsd zolodlv.dll)
set(summed INSTALL.txt openapi.yaml order.xsd zolodlv.dll)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G ZIP --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(zip ${OUT}/zolodlv-${VERSION}-win32.zip)
if(NOT rc EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${zip})

set(unpacked ${OUT}/unpacked)
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${unpacked})
file(GLOB_RECURSE members LIST_DIRECTORIES true RELATIVE ${unpacked} ${unpacked}/*)
list(SORT members)
set(failures)
if(NOT members STREQUAL expected)
  list(APPEND failures "members are [${members}], expected [${expected}]")
endif()

file(STRINGS ${unpacked}/SHA256SUMS lines)
set(listed)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    list(APPEND failures "SHA256SUMS line '${line}' is not '<sum>  <name>'")
    continue()
  endif()
  set(name ${CMAKE_MATCH_2})
  list(APPEND listed ${name})
  if(EXISTS ${unpacked}/${name})
    file(SHA256 ${unpacked}/${name} actual)
    if(NOT actual STREQUAL CMAKE_MATCH_1)
      list(APPEND failures "${name}: sum ${actual}, SHA256SUMS says ${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
list(SORT listed)
if(NOT listed STREQUAL summed)
  list(APPEND failures "SHA256SUMS lists [${listed}], expected [${summed}]")
endif()

file(SHA256 ${DLL} built)
file(SHA256 ${unpacked}/zolodlv.dll packed)
if(NOT built STREQUAL packed)
  list(APPEND failures "the packaged zolodlv.dll is not the one built (${DLL})")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${zip}:\n  ${text}")
endif()
file(READ ${unpacked}/SHA256SUMS sums)
message(STATUS "${zip}: members [${members}]\n${sums}")
