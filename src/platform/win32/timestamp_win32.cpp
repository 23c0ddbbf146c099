// The log time stamp from the local time, with the time separator of the user's regional
// settings between hours, minutes, seconds and milliseconds.
#include "platform/timestamp.h"

#include <windows.h>

#include <cwchar>

namespace platform {
namespace {

std::wstring TimeSeparator() {
  wchar_t separator[8] = {};  // the system allows at most four characters
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) <= 1) return L":";
  return separator;
}

}  // namespace

std::u16string LogTimeStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::wstring sep = TimeSeparator();
  wchar_t text[96];
  std::swprintf(text, sizeof text / sizeof text[0], L"%02u.%02u.%04u %02u%ls%02u%ls%02u%ls%03u",
                now.wDay, now.wMonth, now.wYear, now.wHour, sep.c_str(), now.wMinute, sep.c_str(),
                now.wSecond, sep.c_str(), now.wMilliseconds);
  const std::wstring_view written(text);
  return std::u16string(written.begin(), written.end());
}

}  // namespace platform
