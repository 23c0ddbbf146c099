// What the module's exports do; src/module/exports.cpp binds them to the exported names.
#pragma once

#include <cstdint>
#include <string>

#include "qp6Intf.h"

namespace frame {

// Comparison of dotted version texts: negative when a is older than b, 0 equal, positive newer.
int CompareVersions(std::u16string a, std::u16string b);
// Cuts the first part off text (trimmed when a dot follows it).
std::u16string TakeVersionPart(std::u16string& text);
int CompareVersionPart(const std::u16string& p, const std::u16string& q);

// Stores the host first, then checks interface, middle-server and database versions.
// Returns 0, or 3 (with the supported version written back), 10 or 11.
std::int32_t VersionGate(iQP6HostApplication* host, std::int32_t* version,
                         const std::u16string& minMidServVersion, std::int32_t minDBVersion);

qp6Bool InitDll(std::int32_t dllType, tDLLInfo* info, std::int32_t* errorCode);
void DoneDll();
std::int32_t GetServerInterface(std::int32_t* version, iQP6HostApplication* host,
                                std::int32_t number, IQP6Unknown** intf);
std::int32_t GetClientInterface(std::int32_t* version, iQP6HostApplication* host,
                                std::int32_t number, IQP6Unknown** intf);

}  // namespace frame
