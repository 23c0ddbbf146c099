// The version gate and the comparison of dotted version texts.
#include <cstdint>
#include <limits>

#include "Ref.h"
#include "frame/intfcom.h"
#include "frame/intfcom_entry.h"
#include "frame/intfcom_state.h"
#include "platform/text.h"

namespace frame {
namespace {

// Decides whether host and module fit together, by interface number, middle-server version text
// and database version, and supplies the text comparison this needs. The comparison takes one
// dotted part at a time off both texts and stops at the first difference. The host has to be
// stored before the checks, because the parameter reads go through the stored host.
constexpr std::int32_t kNewerInterface = 3;
constexpr std::int32_t kMidServerTooOld = 10;
constexpr std::int32_t kDatabaseTooOld = 11;

bool IsBlankOrControl(char16_t c) { return c <= u' '; }

std::u16string Trimmed(const std::u16string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && IsBlankOrControl(s[first])) ++first;
  while (last > first && IsBlankOrControl(s[last - 1])) --last;
  return s.substr(first, last - first);
}

struct NumberAndRest {
  std::int32_t number = 0;
  std::u16string rest;
};

// The leading digits as a number that saturates instead of overflowing.
NumberAndRest SplitPart(const std::u16string& part) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  NumberAndRest r;
  std::size_t i = 0;
  for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i) {
    const std::int32_t digit = part[i] - u'0';
    // The bound is tested before multiplying: 214748364 followed by 7 gives exactly 2147483647,
    // while followed by 8 it would overflow and gives the maximum, which further digits cannot
    // change.
    r.number = r.number > (kMax - digit) / 10 ? kMax : r.number * 10 + digit;
  }
  r.rest = part.substr(i);
  return r;
}

}  // namespace

// Consumes text: "7.10.2" yields "7" and leaves "10.2". The last part empties text, which lets
// CompareVersions end.
std::u16string TakeVersionPart(std::u16string& text) {
  const std::size_t dot = text.find(u'.');
  if (dot == std::u16string::npos) {
    std::u16string part = std::move(text);
    text.clear();
    return part;
  }
  std::u16string part = Trimmed(text.substr(0, dot));
  text.erase(0, dot + 1);
  return part;
}

// Numbers decide first, so "10" is newer than "9". On a tie the leftover text decides by character
// code, then by length: "5a" is older than "5b" but newer than "5".
int CompareVersionPart(const std::u16string& p, const std::u16string& q) {
  const NumberAndRest a = SplitPart(p);
  const NumberAndRest b = SplitPart(q);
  if (a.number != b.number) return a.number < b.number ? -1 : 1;
  const std::size_t n = std::min(a.rest.size(), b.rest.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a.rest[i] != b.rest[i]) return int{a.rest[i]} - int{b.rest[i]};
  }
  return static_cast<int>(a.rest.size()) - static_cast<int>(b.rest.size());
}

// With "1.0" against "1" the first parts tie, then "0" meets an empty text, so the longer one is
// newer.
int CompareVersions(std::u16string a, std::u16string b) {
  while (a != b) {
    if (a.empty()) return -1;
    if (b.empty()) return 1;
    const std::u16string partA = TakeVersionPart(a);
    const std::u16string partB = TakeVersionPart(b);
    if (const int c = CompareVersionPart(partA, partB); c != 0) return c;
  }
  return 0;
}

std::int32_t VersionGate(iQP6HostApplication* host, std::int32_t* version,
                         const std::u16string& minMidServVersion, std::int32_t minDBVersion) {
  SetHostApplication(host);

  const std::int32_t supported = InterfaceClass().CurrentInterfaceVersion();
  const std::int32_t offered = version != nullptr ? *version : 0;
  // An offer of 23 against a supported 22 is refused and 22 written back; an offer of 21 passes. A
  // supported version of 0 turns the check off.
  if (supported < offered && supported != 0) {
    if (version != nullptr) *version = supported;
    return kNewerInterface;
  }
  if (!minMidServVersion.empty()) {
    // The empty default compares older than any non-empty minimum, so without a host the answer is
    // 10.
    const std::u16string hostVersion = platform::AnsiToUtf16(
        tInterfaceCommon::GetStrSysParameter(0, "#SYS#MidServVersion", ""));
    if (CompareVersions(hostVersion, minMidServVersion) < 0) return kMidServerTooOld;
  }
  if (minDBVersion > 0) {
    // The default 0 lies below every minimum checked here, so an unreadable database version is
    // refused.
    if (tInterfaceCommon::GetIntSysParameter(0, "#SYS#CheckDBVersion", 0) < minDBVersion) {
      return kDatabaseTooOld;
    }
  }
  return 0;
}

}  // namespace frame
