cmake_policy(VERSION 3.25)
# Builds the release ZIP with CPack into a folder of its own and checks it: it is named signed
# or unsigned as it is; it holds exactly the members the build declares (which must include the
# release's documents) and SHA256SUMS, in that order, each readable by all; the sums are those
# of the members; the documents for people have Windows line ends; INSTALL.txt has the version
# and the contacts filled in, and names this package's files alone; and the packaged DLL and
# site check are the ones built, or, when the package is signed, the ones built with a
# signature added.
# Usage: cmake -DCPACK=cpack -DCONFIG=CPackConfig.cmake -DOUT=dir -DVERSION=13.0
#              -DDLL=zolodlv.dll [-DCHECK=zolodlv-check.exe]
#              -DMEMBERS=<declared members, comma-separated>
#              -DSUPPORT=<the support contact's text> [-DOSSLSIGNCODE=osslsigncode]
#              -P CheckPackage.cmake

string(REPLACE "," ";" MEMBERS "${MEMBERS}")
set(required zolodlv.dll zolodlv-check.exe INSTALL.txt openapi.yaml order.xsd CHANGELOG.md
             LICENSE SECURITY.md
             THIRD-PARTY-NOTICES.txt)
set(for_people INSTALL.txt CHANGELOG.md LICENSE SECURITY.md THIRD-PARTY-NOTICES.txt)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(OSSLSIGNCODE)
  set(zip ${OUT}/zolodlv-${VERSION}-win32.zip)
else()
  set(zip ${OUT}/zolodlv-${VERSION}-win32-unsigned.zip)
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${zip} OUTPUT_VARIABLE verbose_listing)
message(STATUS "${verbose_listing}")

set(failures)
foreach(member IN LISTS required)
  if(NOT member IN_LIST MEMBERS)
    list(APPEND failures "the build does not declare ${member} a member of the package")
  endif()
endforeach()

# The archive's own order, from its listing.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" listed_in_zip "${listing}")
set(expected ${MEMBERS} SHA256SUMS)
if(NOT listed_in_zip STREQUAL expected)
  list(APPEND failures "members are [${listed_in_zip}], expected [${expected}] in this order")
endif()

# Whatever the builder's umask was.
string(REGEX MATCHALL "(^|\n)[^\n]+" entries "${verbose_listing}")
foreach(entry IN LISTS entries)
  string(STRIP "${entry}" entry)
  if(NOT entry MATCHES "^-rw-r--r-- ")
    list(APPEND failures "not stored as -rw-r--r--: ${entry}")
  endif()
endforeach()

set(unpacked ${OUT}/unpacked)
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${unpacked})
file(STRINGS ${unpacked}/SHA256SUMS lines)
set(summed)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    list(APPEND failures "SHA256SUMS line '${line}' is not '<sum>  <name>'")
    continue()
  endif()
  set(name ${CMAKE_MATCH_2})
  list(APPEND summed ${name})
  if(EXISTS ${unpacked}/${name})
    file(SHA256 ${unpacked}/${name} actual)
    if(NOT actual STREQUAL CMAKE_MATCH_1)
      list(APPEND failures "${name}: sum ${actual}, SHA256SUMS says ${CMAKE_MATCH_1}")
    endif()
  endif()
endforeach()
if(NOT summed STREQUAL MEMBERS)
  list(APPEND failures "SHA256SUMS lists [${summed}], expected [${MEMBERS}]")
endif()

# Counted in the bytes: CMake's text reads drop the CR.
foreach(document IN LISTS for_people)
  file(READ ${unpacked}/${document} bytes HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")  # " 0a" can then only be a whole byte
  string(REGEX MATCHALL " 0a" lf "${bytes}")
  string(REGEX MATCHALL " 0d 0a" crlf "${bytes}")
  list(LENGTH lf lf_count)
  list(LENGTH crlf crlf_count)
  if(lf_count EQUAL 0 OR NOT crlf_count EQUAL lf_count)
    list(APPEND failures "${document}: ${crlf_count} of its ${lf_count} line ends are CR LF")
  endif()
endforeach()
file(READ ${unpacked}/INSTALL.txt install_notes)
if(install_notes MATCHES "@[A-Z_]+@")
  list(APPEND failures "INSTALL.txt: the placeholder ${CMAKE_MATCH_0} is not filled in")
endif()
string(FIND "${install_notes}" "zolodlv ${VERSION}: " at)
if(NOT at EQUAL 0)
  list(APPEND failures "INSTALL.txt does not give the product version ${VERSION}")
endif()
# Its commands name the files of this package, signed or unsigned, and no others.
get_filename_component(package_name ${zip} NAME_WLE)
string(FIND "${install_notes}" "msiexec /i ${package_name}.msi " at)
if(at EQUAL -1)
  list(APPEND failures "INSTALL.txt has no msiexec /i ${package_name}.msi")
endif()
string(REGEX MATCHALL "zolodlv-[^ \r\n\"]*\\.(msi|zip)" named "${install_notes}")
list(REMOVE_DUPLICATES named)
list(REMOVE_ITEM named ${package_name}.msi ${package_name}.zip)
if(named)
  list(APPEND failures "INSTALL.txt names [${named}], which this package does not hold")
endif()
string(FIND "${install_notes}" "${SUPPORT}" at)
if(at EQUAL -1)
  list(APPEND failures "INSTALL.txt does not name the support contact '${SUPPORT}'")
endif()

# A packaged program is the one built; when the package is signed, a signature is only added:
# taken off again, the bytes are those built.
function(check_packaged built_file member)
  if(NOT built_file)
    return()
  endif()
  file(SHA256 ${built_file} built)
  set(packed_file ${unpacked}/${member})
  if(OSSLSIGNCODE)
    set(packed_file ${OUT}/${member}.without-signature)
    execute_process(COMMAND ${OSSLSIGNCODE} remove-signature -in ${unpacked}/${member}
                            -out ${packed_file}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      list(APPEND failures "the packaged ${member} carries no signature to remove:\n${out}")
    endif()
  endif()
  set(packed "")
  if(EXISTS ${packed_file})
    file(SHA256 ${packed_file} packed)
  endif()
  if(NOT built STREQUAL packed)
    list(APPEND failures "the packaged ${member} is not the one built (${built_file})")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
check_packaged("${DLL}" zolodlv.dll)
check_packaged("${CHECK}" zolodlv-check.exe)

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${zip}:\n  ${text}")
endif()
file(READ ${unpacked}/SHA256SUMS sums)
file(SHA256 ${zip} zip_sum)
message(STATUS "${zip}: members [${listed_in_zip}]\n${sums}${zip_sum}  ${zip}")
