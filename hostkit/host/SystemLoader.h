// The system's library loader: windows.h or dlfcn.h. On Windows, windows.h declares an
// IID_IUnknown of its own, another object than the one the host's ABI header (qp6Intf.h)
// defines: the system's is renamed here, so that both headers can meet in one file. Include
// this, never <windows.h>, beside the ABI header.
#pragma once

#if defined(_WIN32)
#define IID_IUnknown IID_IUnknown_of_windows_h
#include <windows.h>
#undef IID_IUnknown
#else
#include <dlfcn.h>
#endif
