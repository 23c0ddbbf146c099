// The XML declaration of a text that is decoded already: the encoding it names no longer
// applies, and MSXML would still act on that name (refusing one it does not know).
#pragma once

#include <string>
#include <string_view>

namespace platform::msxml {

// The text without the encoding declaration of its leading XML declaration, and otherwise as
// it was, line ends and every other pseudo-attribute included. Only a declaration that XML's
// grammar allows up to the encoding name loses it: a text without one, or with one whose
// version or encoding is not well-formed (a blank inside the name, no version first), is
// returned unchanged, so the parser still refuses it. A byte-order mark before the declaration
// stays.
std::u16string WithoutDeclaredEncoding(std::u16string_view text);

}  // namespace platform::msxml
