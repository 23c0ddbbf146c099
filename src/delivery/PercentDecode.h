// Percent-decoding of the URL in a request document.
#pragma once

#include <string>

namespace delivery {

// %XX is the byte XX and %uXXXX the UTF-8 form of that UTF-16 unit (a high surrogate directly
// followed by an escaped low surrogate is the one character of the pair); every other
// character is one byte, its low 8 bits; '+' stays '+'; an escape that is not hexadecimal is
// dropped. The bytes are read as UTF-8, an undecodable sequence giving U+FFFD.
std::u16string PercentDecode(const std::u16string& text);

}  // namespace delivery
