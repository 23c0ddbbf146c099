cmake_policy(VERSION 3.25)
# The release from a source archive, which has no git: CPack is pointed at a source folder
# that holds CHANGELOG.md alone, without SOURCE_DATE_EPOCH, and the ZIP's members must carry
# midnight UTC of the newest release in that CHANGELOG.md.
# Usage: cmake -E env TZ=UTC cmake -DCPACK=cpack -DCONFIG=CPackConfig.cmake
#              -DCHANGELOG=CHANGELOG.md -DOUT=dir -P CheckPackageWithoutGit.cmake

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/source)
file(COPY ${CHANGELOG} DESTINATION ${OUT}/source)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH
                        ${CPACK} --config ${CONFIG} -B ${OUT}/package
                        -D CPACK_ZOLODLV_SOURCE_DIR=${OUT}/source
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed without git:\n${out}")
endif()

file(STRINGS ${CHANGELOG} released REGEX "^## \\[[0-9.]+\\] - [0-9-]+$")
list(GET released 0 newest)
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+$" expected "${newest}")
file(GLOB zip ${OUT}/package/zolodlv-*.zip)
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${OUT}/unpacked)
file(GLOB members ${OUT}/unpacked/*)
set(failures)
foreach(member IN LISTS members)
  file(TIMESTAMP ${member} date "%Y-%m-%d %H:%M:%S" UTC)
  if(NOT date STREQUAL "${expected} 00:00:00")
    list(APPEND failures "${member} is dated ${date}, not ${expected} 00:00:00")
  endif()
endforeach()
if(NOT members OR failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${zip}:\n  ${text}")
endif()
message(STATUS "without git, every member of ${zip} is dated ${expected} 00:00:00 UTC")
