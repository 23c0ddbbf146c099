// The system's library loader: windows.h or dlfcn.h.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
