// The code pages of a Windows host for the simulator's libxml2, which is built without iconv
// and so knows only UTF-8, UTF-16, ASCII and ISO-8859-*: each is converted by the system
// (MultiByteToWideChar, WideCharToMultiByte), so that an order file reads on Windows as it
// does on Linux, where libxml2 uses iconv.
#include <libxml/encoding.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "HostOs.h"

namespace hostsim::os {
namespace {

// The longest input that one call converts; libxml2 calls again for the rest.
constexpr int kChunk = 4096;

// How many of the bytes form whole characters of the code page (a lead byte of a double-byte
// character needs its trail byte beside it).
int WholeCharacters(UINT codePage, const unsigned char* bytes, int count) {
  int i = 0;
  while (i < count) {
    const int length = ::IsDBCSLeadByteEx(codePage, bytes[i]) ? 2 : 1;
    if (i + length > count) break;
    i += length;
  }
  return i;
}

// How many of the UTF-8 bytes form whole characters.
int WholeUtf8(const unsigned char* bytes, int count) {
  int end = count;
  int back = 0;
  while (end > 0 && back < 4 && (bytes[end - 1] & 0xC0) == 0x80) {
    --end;
    ++back;
  }
  if (end == 0) return count;
  const unsigned char lead = bytes[end - 1];
  const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return back + 1 >= length ? count : end - 1;
}

// From `from` to `to` through UTF-16; -2 when a character has no form in `to`.
int Convert(UINT from, UINT to, unsigned char* out, int* outlen, const unsigned char* in,
            int* inlen, int whole) {
  const auto* source = reinterpret_cast<const char*>(in);
  if (whole == 0) {
    *inlen = 0;
    *outlen = 0;
    return 0;
  }
  std::vector<wchar_t> wide(static_cast<std::size_t>(whole));
  const int units = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, source, whole, wide.data(),
                                          static_cast<int>(wide.size()));
  BOOL usedDefault = FALSE;
  // Neither flag may be given for UTF-8 as the target.
  const bool toUtf8 = to == CP_UTF8;
  const int written =
      units <= 0 ? 0
                 : ::WideCharToMultiByte(to, toUtf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(), units,
                                         reinterpret_cast<char*>(out), *outlen, nullptr,
                                         toUtf8 ? nullptr : &usedDefault);
  if (units <= 0 || written <= 0 || usedDefault) {
    *inlen = 0;
    *outlen = 0;
    return -2;
  }
  *inlen = whole;
  *outlen = written;
  return written;
}

// A character of a code page takes at most three bytes as UTF-8, and a UTF-8 character at
// most two in a code page, so that much input always fits the output libxml2 offers.
template <UINT CodePage>
int Decode(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const int take = std::min({*inlen, *outlen / 3, kChunk});
  return Convert(CodePage, CP_UTF8, out, outlen, in, inlen, WholeCharacters(CodePage, in, take));
}

template <UINT CodePage>
int Encode(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  if (in == nullptr) {  // the start of an output: nothing to write first
    *outlen = 0;
    return 0;
  }
  const int take = std::min({*inlen, *outlen / 2, kChunk});
  const int whole = take == *inlen ? take : WholeUtf8(in, take);
  // A character the code page lacks: the ones before it are converted, and libxml2 is told
  // where it stands, so that it can write a character reference for it.
  for (int count = whole; count > 0;) {
    int tried = count;
    int written = *outlen;
    if (Convert(CP_UTF8, CodePage, out, &written, in, &tried, count) >= 0) {
      *inlen = tried;
      *outlen = written;
      return count == whole ? written : -2;
    }
    count = WholeUtf8(in, count - 1);
  }
  *inlen = 0;
  *outlen = 0;
  return whole == 0 ? 0 : -2;
}

struct CodePageName {
  const char* name;
  xmlCharEncodingInputFunc decode;
  xmlCharEncodingOutputFunc encode;
  const char* aliases[3];
};

#define ZOLO_CODE_PAGE(name, page, ...)                 \
  CodePageName {                                        \
    name, &Decode<page>, &Encode<page>, { __VA_ARGS__ } \
  }

// The names an order file may declare; libxml2 compares them without regard to case.
const CodePageName kCodePages[] = {
    ZOLO_CODE_PAGE("windows-1250", 1250, "cp1250", "x-cp1250"),
    ZOLO_CODE_PAGE("windows-1251", 1251, "cp1251", "x-cp1251"),
    ZOLO_CODE_PAGE("windows-1252", 1252, "cp1252", "x-cp1252"),
    ZOLO_CODE_PAGE("windows-1253", 1253, "cp1253"),
    ZOLO_CODE_PAGE("windows-1254", 1254, "cp1254"),
    ZOLO_CODE_PAGE("windows-1255", 1255, "cp1255"),
    ZOLO_CODE_PAGE("windows-1256", 1256, "cp1256"),
    ZOLO_CODE_PAGE("windows-1257", 1257, "cp1257"),
    ZOLO_CODE_PAGE("windows-1258", 1258, "cp1258"),
    ZOLO_CODE_PAGE("koi8-r", 20866, "koi8", "cskoi8r"),
    ZOLO_CODE_PAGE("koi8-u", 21866, "koi8u"),
    ZOLO_CODE_PAGE("ibm866", 866, "cp866", "866"),
    ZOLO_CODE_PAGE("shift_jis", 932, "sjis", "windows-31j", "cp932"),
    ZOLO_CODE_PAGE("gbk", 936, "gb2312", "cp936"),
    ZOLO_CODE_PAGE("euc-kr", 949, "ks_c_5601-1987", "cp949"),
    ZOLO_CODE_PAGE("big5", 950, "cp950"),
};

#undef ZOLO_CODE_PAGE

}  // namespace

void ProvideXmlEncodings() {
  for (const auto& page : kCodePages) {
    if (xmlNewCharEncodingHandler(page.name, page.decode, page.encode) == nullptr) continue;
    for (const char* alias : page.aliases) {
      if (alias != nullptr) xmlAddEncodingAlias(page.name, alias);
    }
  }
}

}  // namespace hostsim::os
