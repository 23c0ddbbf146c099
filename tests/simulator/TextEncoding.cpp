/*
 * Turns UTF-8 test text into another encoding with a single iconv call, and throws when the
 * encoding is unknown or the conversion fails.
 */
#include "TextEncoding.h"

#include <iconv.h>

#include <stdexcept>

namespace e2e {

std::string Encoded(const std::string& utf8, const char* encoding) {
  if (*encoding == '\0') return utf8;
  const iconv_t converter = iconv_open(encoding, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(encoding);
  // One ASCII byte becomes two in UTF-16, and a byte-order mark may come first.
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(converter, &in, &inLeft, &to, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error(encoding);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace e2e
