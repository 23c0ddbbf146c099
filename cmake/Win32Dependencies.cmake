# The Windows build (preset mingw32): MSXML 6 through COM comes with the system; PCRE2 (16-bit,
# static, for the tests' reference of the URL rule) and GoogleTest are cross-built once into a
# prefix by scripts/mingw-deps.sh, and so are the simulator's cpp-httplib (its single header)
# and libxml2 (static). Programs built here run under wine, each build tree in a wine prefix of
# its own.

set(ZOLODLV_MINGW_PREFIX "${CMAKE_SOURCE_DIR}/build/.cache/mingw32-deps" CACHE PATH
    "Prefix of the cross-built PCRE2 and GoogleTest (filled by scripts/mingw-deps.sh)")

execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/mingw-deps.sh ${ZOLODLV_MINGW_PREFIX}
  RESULT_VARIABLE mingw_deps_result)
if(NOT mingw_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/mingw-deps.sh could not build the cross dependencies")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ZOLODLV_MINGW_PREFIX})

find_library(ZOLODLV_PCRE2_16 NAMES pcre2-16 REQUIRED NO_DEFAULT_PATH PATHS ${ZOLODLV_MINGW_PREFIX}/lib)
add_library(zolodlv_pcre2_16 STATIC IMPORTED)
set_target_properties(zolodlv_pcre2_16 PROPERTIES
  IMPORTED_LOCATION ${ZOLODLV_PCRE2_16}
  INTERFACE_INCLUDE_DIRECTORIES ${ZOLODLV_MINGW_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS PCRE2_STATIC)

find_package(Threads REQUIRED)

# The simulator's HTTP server: cpp-httplib as one header over Winsock (Vista's API or later).
# Its listen queue as long as the system allows: Windows keeps the length of the first listen.
add_library(zolodlv_httplib_win32 INTERFACE IMPORTED)
set_target_properties(zolodlv_httplib_win32 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${ZOLODLV_MINGW_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS "_WIN32_WINNT=0x0600;NOMINMAX;WIN32_LEAN_AND_MEAN;CPPHTTPLIB_LISTEN_BACKLOG=SOMAXCONN"
  INTERFACE_LINK_LIBRARIES "ws2_32")

# The simulator's order store.
find_library(ZOLODLV_LIBXML2 NAMES xml2 libxml2 REQUIRED NO_DEFAULT_PATH
             PATHS ${ZOLODLV_MINGW_PREFIX}/lib)
add_library(zolodlv_libxml2_win32 STATIC IMPORTED)
set_target_properties(zolodlv_libxml2_win32 PROPERTIES
  IMPORTED_LOCATION ${ZOLODLV_LIBXML2}
  INTERFACE_INCLUDE_DIRECTORIES ${ZOLODLV_MINGW_PREFIX}/include/libxml2
  INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC
  INTERFACE_LINK_LIBRARIES "ws2_32")

# Under wine: no debug chatter, a prefix inside the build tree, and no offer to install the
# .NET or HTML engines into a fresh prefix; standard error through a file (wine-run.sh says why).
set(ZOLODLV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEDEBUG=-all WINEPREFIX=${ZOLODLV_WINEPREFIX} "WINEDLLOVERRIDES=mscoree,mshtml="
        sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
# Preparing a fresh prefix takes several seconds; do it once here rather than in whichever
# test (or test discovery) happens to start wine first.
if(NOT EXISTS ${ZOLODLV_WINEPREFIX}/system.reg)
  message(STATUS "Preparing the wine prefix ${ZOLODLV_WINEPREFIX}")
  execute_process(
    COMMAND env WINEDEBUG=-all WINEPREFIX=${ZOLODLV_WINEPREFIX} "WINEDLLOVERRIDES=mscoree,mshtml="
            wineboot --init
    RESULT_VARIABLE wineboot_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot could not prepare ${ZOLODLV_WINEPREFIX}")
  endif()
endif()

# The libraries of the platform layer's Windows side.
function(zolodlv_link_win32 target)
  target_link_libraries(${target} PUBLIC ole32 oleaut32 uuid Threads::Threads)
endfunction()

# The module's data resources: the "ORDER" stylesheet as RCDATA through src/module/zolodlv.rc,
# compiled into the objects of zolodlv_core so that the unit tests carry it as the DLL does.
function(zolodlv_resources_win32 target)
  set(rc_file ${CMAKE_SOURCE_DIR}/src/module/zolodlv.rc)
  target_sources(${target} PRIVATE ${rc_file})
  # windres finds the stylesheet named in the .rc file through the include path.
  set_source_files_properties(${rc_file} PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/src/delivery
    OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/src/delivery/order.xsl)
endfunction()

# The deployable DLL: named zolodlv.dll, the six undecorated exports of the .def file, and a
# test that inspects what the DLL exports and imports.
function(zolodlv_module_win32 target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/module/zolodlv.def)
  set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

  add_test(NAME module-exports-six-names-imports-system-dlls
           COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:${target}> -DOBJDUMP=${CMAKE_OBJDUMP}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckWin32Module.cmake)
  # The check can fail: errors32.DLL exports other names. Added once every folder is read, since
  # the stand-in service is defined after the module.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zolodlv_check_refuses_other_dll)
endfunction()

function(zolodlv_check_refuses_other_dll)
  if(NOT TARGET errors32)
    return()
  endif()
  add_test(NAME module-exports-check-refuses-another-dll
           COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:errors32> -DOBJDUMP=${CMAKE_OBJDUMP}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckWin32Module.cmake)
  set_tests_properties(module-exports-check-refuses-another-dll PROPERTIES
    PASS_REGULAR_EXPRESSION "exports are \\[AddNoStackDumpException;")
endfunction()
