// The XML declaration of a text that is decoded already: the encoding it names no longer
// applies, and MSXML would still act on that name (refusing one it does not know).
#pragma once

#include <string>
#include <string_view>

namespace platform::msxml {

// The text without the encoding declaration of its leading XML declaration, and otherwise as
// it was, line ends and every other pseudo-attribute included. Only a declaration that begins
// with a quoted version and then names a well-formed encoding loses it; a text without one,
// with no version first, or with an encoding name that XML's grammar does not allow (a blank
// inside it) is returned unchanged, so the parser still refuses it. The version's value is not
// judged here but by the parser. A byte-order mark before the declaration stays.
std::u16string WithoutDeclaredEncoding(std::u16string_view text);

}  // namespace platform::msxml
