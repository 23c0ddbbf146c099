# Runs zolodlv-check once and holds it to what a test expects (script mode):
#   CHECK       the command that starts the check (the emulator first, under wine)
#   MODULE      the module's path, as the check is given it (relative to the test's folder)
#   ARGS        further arguments
#   EXIT        the exit code expected
#   FAILS       a case that must be reported as FAIL
#   COPY_INTO   a folder (under WORK) to copy the module into and name it from there
#   NOT_JUDGED  where this case is not judged under wine, the fault cannot show: skip
#   WORK        a folder of the test's own: the JSON report, and the temporary folder on Linux
#   UNDER_WINE  whether CHECK runs the program under wine
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/temp)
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
execute_process(COMMAND ${CHECK} ${module} ${ARGS} --json ${WORK}/report.json
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")

if(NOT_JUDGED AND out MATCHES "NOT JUDGED UNDER WINE  ${NOT_JUDGED}:")
  message("the case ${NOT_JUDGED} is not judged under wine: this fault cannot show under wine")
  return()
endif()
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}")
endif()
if(FAILS AND NOT out MATCHES "\nFAIL  ${FAILS}:")
  message(FATAL_ERROR "no FAIL line for ${FAILS}")
endif()
if(NOT out MATCHES "\n[0-9]+ passed, [0-9]+ failed" AND NOT EXIT STREQUAL 2)
  message(FATAL_ERROR "no summary line")
endif()
if(EXIT STREQUAL 2 AND NOT out MATCHES "the module could not be loaded: ")
  message(FATAL_ERROR "no reason for the failed load")
endif()
if(NOT EXISTS ${WORK}/report.json)
  message(FATAL_ERROR "no JSON report")
endif()
file(READ ${WORK}/report.json json)
string(JSON exit_in_json GET "${json}" summary exitCode)
if(NOT exit_in_json STREQUAL EXIT)
  message(FATAL_ERROR "the JSON report's exit code is ${exit_in_json}")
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
