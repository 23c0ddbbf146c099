# Runs zolodlv-check once and holds it to what a test expects (script mode):
#   CHECK       the command that starts the check (the emulator first, under wine)
#   MODULE      the module's path, as the check is given it (relative to the test's folder)
#   ARGS        further arguments
#   EXIT        the exit code expected
#   FAILS       a case that must be reported as FAIL
#   EXPECT      a regular expression the output must match
#   NO_REPORT   the check stops before its report (--list, a wrong command line): no summary
#               line and no JSON to look at
#   COPY_INTO   a folder (under WORK) to copy the module into and name it from there
#   WORK        a folder of the test's own: the JSON report, and the temporary folder on Linux
#   UNDER_WINE  whether CHECK runs the program under wine
#   WINE_SKIPS  the list of the cases wine cannot pass (wine-skips.txt), given to the check
#               under wine as --skip NAME=REASON
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/temp)

# Under wine: --skip for each line of the list; a test whose fault shows only in one of those
# cases cannot show it here.
set(skips)
set(skip_count 0)
if(UNDER_WINE)
  file(STRINGS ${WINE_SKIPS} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR "${WINE_SKIPS}: a case without its reason: ${line}")
    endif()
    if(FAILS STREQUAL CMAKE_MATCH_1)
      message("the case ${FAILS} is skipped under wine (${CMAKE_MATCH_2}): this fault cannot show under wine")
      return()
    endif()
    list(APPEND skips --skip "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    math(EXPR skip_count "${skip_count} + 1")
  endforeach()
endif()

set(module ${MODULE})
if(COPY_INTO)
  file(MAKE_DIRECTORY "${WORK}/${COPY_INTO}")
  file(COPY_FILE ${MODULE} "${WORK}/${COPY_INTO}/${MODULE}")
  set(module "${WORK}/${COPY_INTO}/${MODULE}")
endif()
# The check's temporary folder goes under WORK, so that the test can see it removed. Not under
# wine, whose programs keep their temporary folder in the prefix: there TMPDIR would only move
# wine's own server folder, and the check would run beside a wineserver of its own, started
# afresh for each test. The locale lets wine read the arguments as UTF-8.
if(NOT UNDER_WINE)
  set(ENV{TMPDIR} ${WORK}/temp)
endif()
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${CHECK} ${module} ${ARGS} ${skips} --json ${WORK}/report.json
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")

if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}")
endif()
# EXPECT may write \n for a line end, as on a command line, where none can be typed.
string(REPLACE "\\n" "\n" expect "${EXPECT}")
if(expect AND NOT out MATCHES "${expect}")
  message(FATAL_ERROR "the output does not match ${EXPECT}")
endif()
if(NO_REPORT)
  return()
endif()
if(FAILS AND NOT out MATCHES "\nFAIL  ${FAILS}:")
  message(FATAL_ERROR "no FAIL line for ${FAILS}")
endif()
if(NOT EXIT STREQUAL 2 AND NOT out MATCHES "\n[0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\n")
  message(FATAL_ERROR "no summary line")
endif()
if(EXIT STREQUAL 2 AND NOT out MATCHES "the module could not be loaded: ")
  message(FATAL_ERROR "no reason for the failed load")
endif()
# Each case of the list shows as skipped, unless --only left it out.
list(FIND ARGS --only only_at)
if(NOT EXIT STREQUAL 2 AND only_at EQUAL -1)
  string(REGEX MATCHALL "\nSKIP  [^\n]+: [^\n]+" skipped "${out}")
  list(LENGTH skipped shown)
  if(skip_count GREATER 0 AND NOT shown EQUAL skip_count)
    message(FATAL_ERROR "${shown} cases shown skipped, of the ${skip_count} in ${WINE_SKIPS}")
  endif()
endif()
if(NOT EXISTS ${WORK}/report.json)
  message(FATAL_ERROR "no JSON report")
endif()
file(READ ${WORK}/report.json json)
string(JSON exit_in_json GET "${json}" summary exitCode)
if(NOT exit_in_json STREQUAL EXIT)
  message(FATAL_ERROR "the JSON report's exit code is ${exit_in_json}")
endif()
# What support reads first: when the check ran, and which check it was.
string(JSON started GET "${json}" run startedAt)
if(NOT started MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9][+-][0-9][0-9]:[0-9][0-9]$")
  message(FATAL_ERROR "the JSON report's start is not ISO 8601 with an offset: ${started}")
endif()
list(GET CHECK -1 program)
file(SHA256 ${program} program_sum)
string(JSON sum_in_json GET "${json}" check sha256)
if(NOT sum_in_json STREQUAL program_sum)
  message(FATAL_ERROR "the JSON report gives the check's SHA-256 as ${sum_in_json}, not ${program_sum}")
endif()
if(FAILS)
  string(JSON count LENGTH "${json}" cases)
  math(EXPR last "${count} - 1")
  set(found FALSE)
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" cases ${i} name)
    string(JSON result GET "${json}" cases ${i} result)
    if(name STREQUAL FAILS AND result STREQUAL "failed")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the JSON report does not show ${FAILS} failed")
  endif()
endif()
file(GLOB left ${WORK}/temp/zolodlv-check-*)
if(left)
  message(FATAL_ERROR "the check left its temporary folder behind: ${left}")
endif()
