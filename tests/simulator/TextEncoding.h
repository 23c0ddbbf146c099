// Order files in the encodings a host may write them in, made from UTF-8 text.
#pragma once

#include <string>

namespace e2e {

// The UTF-8 text in the encoding named as iconv names it; the text itself for "".
// Throws std::runtime_error when it cannot be converted.
std::string Encoded(const std::string& utf8, const char* encoding);

}  // namespace e2e
