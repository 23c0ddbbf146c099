// The local time stamp that log lines begin with: "dd.mm.yyyy hh:mm:ss:zzz", each colon being
// the time separator of the system's regional settings (':' on POSIX).
#pragma once

#include <string>

namespace platform {

std::u16string LogTimeStamp();

}  // namespace platform
