# Script mode: fails unless the shared library MODULE exports exactly the module's six entry
# points (nm -D --defined-only through NM). Run by the test module-exports-exactly-six.
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  # Address, type, name; absolute version-node symbols (type A) are no exports.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
    list(APPEND exported ${CMAKE_MATCH_2})
  endif()
endforeach()
list(SORT exported)
set(expected DONEDLL GetQP6ClientInterface GetQP6ServerInterface INITDLL
             QP6InterfaceClientEvents QP6InterfaceServerEvents)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exports: ${exported}\nexpected: ${expected}")
endif()
message(STATUS "exactly the six entry points: ${exported}")
