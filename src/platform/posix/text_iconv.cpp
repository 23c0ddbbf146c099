// Text conversion on POSIX: the ANSI code page through iconv, UTF-8 by hand (see below). Each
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

// UTF-8 and UTF-16 are converted here rather than through iconv: every request converts its
// documents several times, and glibc's iconv (through UCS-4, in 1 KiB steps) made up about a
// sixth of a small GET (measured with perf on bench_get). The rules are iconv's as used above:
// each byte that does not start a well-formed sequence (overlong forms, surrogates and values
// past U+10FFFF included) becomes one U+FFFD, and so does a lone surrogate.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  auto continuation = [&](std::size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
  while (p < end) {
    const unsigned lead = *p;
    char32_t cp = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
      cp = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF && continuation(1)) {
      cp = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2)) {
      cp = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4 && continuation(1) && continuation(2) &&
               continuation(3)) {
      cp = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      if (cp >= 0x10000 && cp <= 0x10FFFF) length = 4;
    }
    if (length == 0) {
      out += kReplacement;
      ++p;
      continue;
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    p += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  auto put = [&out](char32_t b) { out += static_cast<char>(b); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      const bool pair =
          cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (!pair) {
        out += "\xEF\xBF\xBD";  // a lone surrogate is the only thing UTF-8 cannot carry
        continue;
      }
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00u);
    }
    if (cp < 0x80) {
      put(cp);
    } else if (cp < 0x800) {
      put(0xC0 | (cp >> 6));
      put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      put(0xE0 | (cp >> 12));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    } else {
      put(0xF0 | (cp >> 18));
      put(0x80 | ((cp >> 12) & 0x3F));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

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
