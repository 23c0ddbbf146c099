# The third-party components that the linker may put into the Windows files, for the notices
# (cmake/ThirdPartyNotices.cmake). Each names the link inputs that belong to it, its licence
# in short, what of it a reader finds in the files, and the texts its licence asks to be passed
# on with a binary, no more. A link input that no component claims stops the notices: add it
# here, with its licence, before it ships.
#
# <id>_inputs   regular expressions; a link input whose path matches one belongs to <id>
# <id>_stubs    the input counts only when every member it gave is an import stub (an archive
#               of the mingw-w64 import libraries: names of Windows functions, no code)
# <id>_texts    the text blocks (text_<name> below), in order
#
# A text block is taken from the Debian package that installed the component's inputs:
#   EXCERPT <first line> <last line>  lines of /usr/share/doc/<package>/copyright, inclusive
#   DEP5 <files>                     the paragraph of that (machine-readable) file whose
#                                    "Files:" field begins with <files>; a licence that the
#                                    paragraph only names comes with it from its own paragraph
#   FILE <path>                      a whole file
# and a block that two components share is printed once. No text here may hold a semicolon
# (CMake would take it for a list's separator).

set(notice_components libstdcxx libgcc mingw_crt winpthreads mingw_imports)

set(libstdcxx_name "GNU C++ library (libstdc++)")
set(libstdcxx_inputs "/libstdc\\+\\+\\.a$")
set(libstdcxx_licence "GPL-3.0-or-later WITH GCC-exception-3.1")
set(libstdcxx_what "the C++ standard library: strings, exceptions, locales, threads")
set(libstdcxx_texts gcc_copyright gcc_exception gpl3)

set(libgcc_name "GCC run-time library (libgcc)")
set(libgcc_inputs "/gcc/i686-w64-mingw32/[^/]+/(crtbegin|crtend)\\.o$"
                  "/gcc/i686-w64-mingw32/[^/]+/libgcc(_eh)?\\.a$")
set(libgcc_licence "GPL-3.0-or-later WITH GCC-exception-3.1")
set(libgcc_what "64-bit division, stack probes, exception unwinding, thread-local data")
set(libgcc_texts gcc_copyright gcc_exception gpl3)

set(mingw_crt_name "MinGW-w64 C run time")
set(mingw_crt_inputs "/i686-w64-mingw32/lib/(dll)?crt2\\.o$"
                     "/i686-w64-mingw32/lib/lib(mingw32|mingwex|msvcrt|moldname)\\.a$")
set(mingw_crt_licence "ZPL-2.1, public domain, Lucent and David M. Gay (gdtoa)")
set(mingw_crt_what "start-up and shutdown of the module, formatted output, number conversion")
set(mingw_crt_texts mingw_zpl mingw_public_domain mingw_gdtoa mingw_gdtoa_gay)

set(winpthreads_name "MinGW-w64 POSIX threads (winpthreads)")
set(winpthreads_inputs "/i686-w64-mingw32/lib/lib(win)?pthread\\.a$")
set(winpthreads_licence "MIT (expat), BSD-3-Clause (pthread.h), public domain")
set(winpthreads_what "threads, mutexes and condition variables for the C++ library")
set(winpthreads_texts winpthreads_expat winpthreads_header winpthreads_public_domain)

set(mingw_imports_name "MinGW-w64 import libraries")
set(mingw_imports_inputs "/i686-w64-mingw32/lib/libuuid\\.a$")
set(mingw_imports_stubs "/i686-w64-mingw32/lib/lib[a-z0-9_]+\\.a$")
set(mingw_imports_licence "ZPL-2.1")
set(mingw_imports_what "the names of the Windows functions called (kernel32, ole32, oleaut32) and of MSXML's interfaces")
set(mingw_imports_texts mingw_zpl)

set(text_gcc_copyright EXCERPT "GCC is Copyright (C)" "for more details.")
set(text_gcc_exception EXCERPT "GCC RUNTIME LIBRARY EXCEPTION" "requirements of the license of GCC.")
set(text_gpl3 FILE /usr/share/common-licenses/GPL-3)
set(text_mingw_zpl DEP5 "*")
set(text_mingw_public_domain DEP5 "mingw-w64-crt/crt/*")
set(text_mingw_gdtoa DEP5 "mingw-w64-crt/gdtoa/*")
set(text_mingw_gdtoa_gay DEP5 "mingw-w64-crt/gdtoa/qnan.c")
set(text_winpthreads_expat DEP5 "mingw-w64-libraries/winpthreads/*")
set(text_winpthreads_header DEP5 "mingw-w64-libraries/winpthreads/include/pthread.h")
set(text_winpthreads_public_domain DEP5 "mingw-w64-libraries/winpthreads/src/clock.c")
