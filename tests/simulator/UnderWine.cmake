# The end-to-end suite of the Windows build: a native build of test_simulator (in e2e-native/)
# starts qp6-hostsim.exe under wine through a small script, in this build tree's wine prefix.
if(NOT TARGET qp6-hostsim)
  return()
endif()
include(ExternalProject)

set(e2e_runner ${CMAKE_BINARY_DIR}/e2e-wine/qp6-hostsim)
file(CONFIGURE OUTPUT ${e2e_runner}.in CONTENT [[#!/bin/sh
exec env WINEDEBUG=-all "WINEPREFIX=@ZOLODLV_WINEPREFIX@" "WINEDLLOVERRIDES=mscoree,mshtml=" wine "$<TARGET_FILE:qp6-hostsim>" "$@"
]] @ONLY)
file(GENERATE OUTPUT ${e2e_runner} INPUT ${e2e_runner}.in
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)

# Under make, the inner build shares the outer one's job slots.
if(CMAKE_GENERATOR MATCHES "Make")
  set(e2e_build $(MAKE) test_simulator)
else()
  set(e2e_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target test_simulator)
endif()

# A native configure of this same source tree, of which only test_simulator and what it links are
# built (unoptimised: the program under test is the Windows one, and GCC 12 draws false
# -Wrestrict warnings from inlined string code at -O2).
ExternalProject_Add(e2e_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/e2e-native
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DZOLODLV_TESTS=ON -DZOLODLV_BENCH=OFF
             -DZOLODLV_SIMULATOR=ON
             -DZOLODLV_E2E_SIMULATOR=${e2e_runner}
             -DZOLODLV_E2E_MODULE=$<TARGET_FILE:zolodlv>
             -DZOLODLV_E2E_ERRORS32=$<TARGET_FILE_DIR:qp6-hostsim>/errors32.DLL
  BUILD_COMMAND ${e2e_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
add_dependencies(e2e_native qp6-hostsim zolodlv errors32)

# The cases that test the simulator as a process; the order store and configuration cases test
# the library of the native build, which the Linux presets cover.
set(e2e_binary ${CMAKE_BINARY_DIR}/e2e-native/bin/test_simulator)
foreach(group IN ITEMS "GetThrough" "Simulator" "Shutdown" "StartFailure" "Server" "OpenApiConformance")
  add_test(NAME test_simulator.${group} COMMAND ${e2e_binary} --gtest_filter=*${group}*)
endforeach()
# The server's cases time how long a new client waits behind hundreds of slow ones; wine passes
# every socket call through its one wineserver process, which other tests running beside them
# would crowd.
set_tests_properties(test_simulator.Server PROPERTIES RUN_SERIAL ON)
