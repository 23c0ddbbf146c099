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
endif()

if(ZOLODLV_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZOLODLV_BENCH)
  find_package(benchmark REQUIRED)
endif()
