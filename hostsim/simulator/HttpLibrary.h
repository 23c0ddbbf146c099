// cpp-httplib for the simulator's files. On Windows it brings in windows.h, whose IID_IUnknown
// is another object than the one the host's ABI header (qp6Intf.h) defines: the system's is
// renamed here, so that both headers can meet in one file. Include this, never <httplib.h>.
#pragma once

#if defined(_WIN32)
#define IID_IUnknown IID_IUnknown_of_windows_h
#include <httplib.h>
#undef IID_IUnknown
#else
#include <httplib.h>
#endif
