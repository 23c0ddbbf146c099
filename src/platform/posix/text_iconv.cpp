// The ANSI code page on POSIX, through iconv; UTF-8 is converted in ../text_utf8.cpp. Each
// thread keeps its own iconv descriptors, since an iconv_t must not be used by two threads at
// once.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/text.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

std::string AnsiCodePageName() {
  const char* setting = std::getenv("ZOLODLV_ANSI_CODEPAGE");
  if (setting == nullptr || *setting == '\0') return "WINDOWS-1252";
  std::string name = setting;
  if (name.find_first_not_of("0123456789") == std::string::npos) name = "CP" + name;
  return name;
}

class Converter {
 public:
  Converter(const char* to, const std::string& from) : cd_(iconv_open(to, from.c_str())) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in, calling onInvalid(out) and skipping `skip` input bytes at every sequence
  // that cannot be converted.
  template <typename OnInvalid>
  std::string Run(std::string_view in, std::size_t skip, OnInvalid onInvalid) {
    std::string out;
    if (!valid()) throw std::runtime_error("text conversion is not available");
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ, or EINVAL for a truncated sequence at the end: replace and go on.
      onInvalid(out);
      std::size_t step = skip < srcLeft ? skip : srcLeft;
      src += step;
      srcLeft -= step;
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return out;
  }

 private:
  iconv_t cd_;
};

std::u16string BytesToUtf16(const std::string& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

std::string_view Utf16Bytes(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * 2};
}

void AppendReplacement(std::string& out) {
  out.append(reinterpret_cast<const char*>(&kReplacement), 2);
}

template <typename Char>
bool IsAscii(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
}

Converter& FromAnsi() {
  thread_local Converter c("UTF-16LE", AnsiCodePageName());
  return c;
}
Converter& ToAnsi() {
  thread_local Converter c((AnsiCodePageName()).c_str(), "UTF-16LE");
  return c;
}

}  // namespace

// Every ANSI code page is a superset of ASCII, so ASCII text (the stylesheet, most names)
// needs no trip through iconv.
std::u16string AnsiToUtf16(std::string_view ansi) {
  if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return IsAscii(c); })) {
    return std::u16string(ansi.begin(), ansi.end());
  }
  return BytesToUtf16(FromAnsi().Run(ansi, 1, AppendReplacement));
}

std::string Utf16ToAnsi(std::u16string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return IsAscii(c); })) {
    return std::string(text.begin(), text.end());
  }
  return ToAnsi().Run(Utf16Bytes(text), 2, [](std::string& out) { out += '?'; });
}

}  // namespace platform
