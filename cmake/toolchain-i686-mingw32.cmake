# Cross build of the deployable 32-bit Windows DLL with Debian's MinGW-w64 (posix threads).
# The C++ and GCC run times and winpthreads are linked statically, so that what we build needs
# nothing beside Windows' own DLLs. Programs built here run under wine (CMAKE_CROSSCOMPILING_EMULATOR,
# set in Win32Dependencies.cmake once the build tree is known).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZOLODLV_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOLODLV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOLODLV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOLODLV_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${ZOLODLV_MINGW_TRIPLET}-objdump)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Every DLL built here is looked up by plain names (the host binds the module's exports, the
# module binds errors32.DLL's): --kill-at drops the "@n" that stdcall adds to exported names.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--kill-at")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--kill-at")

# Headers and libraries come from the MinGW sysroot and from our own cross-built prefix
# (scripts/mingw-deps.sh); build tools still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZOLODLV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
