cmake_policy(VERSION 3.25)
# Checks what a Windows DLL offers and needs, from `objdump -p`: it must export exactly the
# host's six entry points under their undecorated names, and import only from Windows' own DLLs
# (the C++ and GCC run times are linked in, so nothing has to be shipped beside it).
# Usage: cmake -DDLL=path -DOBJDUMP=i686-w64-mingw32-objdump -P CheckWin32Module.cmake

set(expected_exports
  DONEDLL GetQP6ClientInterface GetQP6ServerInterface INITDLL
  QP6InterfaceClientEvents QP6InterfaceServerEvents)
# Lower case. Everything a Windows installation carries in its system folder that a MinGW
# build may reasonably import.
set(system_dlls
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll
  oleaut32.dll msvcrt.dll ws2_32.dll version.dll rpcrt4.dll bcrypt.dll crypt32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
string(REPLACE ";" "\\;" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(exports)
set(imports)
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports "${dll}")
  endif()
endforeach()

set(failures)
list(SORT exports)
if(NOT exports STREQUAL expected_exports)
  list(APPEND failures "exports are [${exports}], expected [${expected_exports}]")
endif()
foreach(dll IN LISTS imports)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
    list(APPEND failures "imports from ${dll}, which is not a Windows system DLL")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${DLL}:\n  ${text}")
endif()
message(STATUS "${DLL}: exports [${exports}]; imports [${imports}]")
