# Third-party libraries. On Linux they come from Debian's packages (scripts/deps.sh);
# the Windows build uses the system's MSXML, and the tests a static PCRE2 of their own.
if(WIN32)
  include(Win32Dependencies)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  pkg_check_modules(LIBXSLT REQUIRED IMPORTED_TARGET libxslt)
  pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
  find_package(Threads REQUIRED)

  # cpp-httplib, for the simulator's server and the end-to-end suite's client, as the target
  # zolodlv_httplib. Debian's package is a compiled library, which ThreadSanitizer cannot see
  # into (its locks least of all): the tsan preset compiles the library from its source
  # instead, instrumented like the rest.
  if(ZOLODLV_SIMULATOR)
    if(ZOLODLV_TSAN)
      set(ZOLODLV_HTTPLIB_PREFIX "${CMAKE_SOURCE_DIR}/build/.cache/httplib-source" CACHE PATH
          "Prefix of cpp-httplib's split source (filled by scripts/httplib-source.sh)")
      execute_process(
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/httplib-source.sh ${ZOLODLV_HTTPLIB_PREFIX}
        RESULT_VARIABLE httplib_source_result)
      if(NOT httplib_source_result EQUAL 0)
        message(FATAL_ERROR "scripts/httplib-source.sh could not provide cpp-httplib's source")
      endif()
      add_library(zolodlv_httplib STATIC ${ZOLODLV_HTTPLIB_PREFIX}/src/httplib.cc)
      # Ahead of /usr/include, which holds the compiled library's own header of the same name.
      target_include_directories(zolodlv_httplib SYSTEM BEFORE PUBLIC
                                 ${ZOLODLV_HTTPLIB_PREFIX}/include)
      target_link_libraries(zolodlv_httplib PUBLIC Threads::Threads)
    else()
      add_library(zolodlv_httplib INTERFACE)
      pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
      target_link_libraries(zolodlv_httplib INTERFACE PkgConfig::CPP_HTTPLIB)
    endif()
  endif()
endif()

if(ZOLODLV_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZOLODLV_BENCH)
  find_package(benchmark REQUIRED)
endif()
