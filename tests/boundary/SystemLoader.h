// The system's own library loader (windows.h or dlfcn.h) for tests that unload or look into the
// module beside the host stand-in. The ABI header defines its own IID_IUnknown, so the system's
// declaration of that name is kept out of the way.
#pragma once

#if defined(_WIN32)
#define IID_IUnknown IID_IUnknown_of_windows_h
#include <windows.h>
#undef IID_IUnknown
#else
#include <dlfcn.h>
#endif
