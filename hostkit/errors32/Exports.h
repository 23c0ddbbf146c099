// How the service's entry points are exported: undecorated C names in the host's calling
// convention. Nothing may leave an entry point as an exception.
#pragma once

#include "qp6Intf.h"

#if defined(_WIN32)
#define ERRORS32_EXPORT extern "C" __declspec(dllexport)
#else
#define ERRORS32_EXPORT extern "C" __attribute__((visibility("default")))
#endif
