#include "platform/timestamp.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace platform {

std::u16string LogTimeStamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  char text[96];  // room for any int the compiler can imagine in each field
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d:%03d", local.tm_mday,
                local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace platform
