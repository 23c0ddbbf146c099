# The date of the release's files, `package_epoch` (seconds since 1970, UTC): SOURCE_DATE_EPOCH
# when it is set, else the time of the source tree's last commit (from git, or from the stamp
# that git archive writes into a source archive, cmake/SourceIdentity.cmake), else, in a source
# folder without either, midnight UTC of the newest release in CHANGELOG.md.

# Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
function(zolodlv_days_from_civil year month day out)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  if(month GREATER 2)
    math(EXPR mp "${month} - 3")
  else()
    math(EXPR mp "${month} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/SourceIdentity.cmake)
set(package_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(package_epoch STREQUAL "")
  zolodlv_source_identity("${CPACK_ZOLODLV_SOURCE_DIR}" "${CPACK_TOPLEVEL_DIRECTORY}/source-identity"
                          source_tree package_epoch)
endif()
if(package_epoch STREQUAL "")
  file(STRINGS "${CPACK_ZOLODLV_SOURCE_DIR}/CHANGELOG.md" released
       REGEX "^## \\[[0-9.]+\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  if(NOT released)
    message(FATAL_ERROR "${CPACK_ZOLODLV_SOURCE_DIR} is no git checkout or archive and its CHANGELOG.md "
                        "names no release date: set SOURCE_DATE_EPOCH")
  endif()
  list(GET released 0 newest)
  string(REGEX MATCH "([0-9]+)-([0-9]+)-([0-9]+)$" date "${newest}")
  math(EXPR month "${CMAKE_MATCH_2}")  # without a leading zero
  math(EXPR day "${CMAKE_MATCH_3}")
  zolodlv_days_from_civil(${CMAKE_MATCH_1} ${month} ${day} days)
  math(EXPR package_epoch "${days} * 86400")
  message(STATUS "No git checkout: the release is dated ${date}, its CHANGELOG.md's newest")
endif()
if(NOT package_epoch MATCHES "^[0-9]+$" OR package_epoch LESS 315532800)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${package_epoch}' is no time a ZIP can hold (1980 or later)")
endif()
