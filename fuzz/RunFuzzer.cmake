# Runs one libFuzzer target for a while from its seed corpus (script mode), and fails on a
# finding: a crash, a leak, or an input over its time budget.
#   FUZZER    the target's program
#   CORPUS    the seed corpus in the tree (only read)
#   DICT      the words its inputs are made of
#   BUDGET    the seconds one input may take
#   WORK      new inputs, the findings and the log
# The run's length is ZOLODLV_FUZZ_SECONDS from the environment (scripts/fuzz.sh), 20 seconds
# otherwise: long enough to pass the seeds' first mutations, short enough for every CI run.
set(seconds 20)
if(DEFINED ENV{ZOLODLV_FUZZ_SECONDS})
  set(seconds $ENV{ZOLODLV_FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
set(log ${WORK}/fuzz.log)
execute_process(COMMAND ${FUZZER} -max_total_time=${seconds} -timeout=${BUDGET} -dict=${DICT}
                        -artifact_prefix=${WORK}/findings/ -print_final_stats=1
                        ${WORK}/corpus ${CORPUS}
                RESULT_VARIABLE code OUTPUT_FILE ${log} ERROR_FILE ${log})
file(STRINGS ${log} rate REGEX "^stat::(number_of_executed_units|average_exec_per_sec):")
string(REPLACE ";" ", " rate "${rate}")
message("${rate}")
if(NOT code EQUAL 0)
  # The finding's report is at the end of the log; the input it found is kept in findings/.
  file(READ ${log} text)
  string(LENGTH "${text}" length)
  if(length GREATER 20000)
    math(EXPR from "${length} - 20000")
    string(SUBSTRING "${text}" ${from} -1 text)
  endif()
  file(GLOB found ${WORK}/findings/*)
  message(FATAL_ERROR "${text}\nthe fuzzer exited with ${code}; its input: ${found}")
endif()
