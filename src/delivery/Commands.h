// The texts of the XML commands that the delivery service sends to the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace delivery {

// The text as XML attribute content: & < > " and ' become the predefined entities, and TAB,
// LF and CR character references, so that the host's parser, which turns white space in an
// attribute into blanks, reads back the very text.
std::u16string EscapeAttribute(const std::u16string& text);

// Whether every character of the text is one that an XML 1.0 document can hold, literally or
// as a reference: not a C0 control other than TAB, LF and CR, not U+FFFE or U+FFFF, and no
// surrogate without its partner. Only such a text can be sent in a command.
bool IsXmlText(std::u16string_view text);

// "GetOrder": the order whose external properties carry the id.
std::u16string GetOrderCommand(const std::u16string& extId);
// "VoidOrder" of that order, with the configured reason code and station.
std::u16string VoidOrderCommand(const std::u16string& extId, std::int32_t reasonCode,
                                std::int32_t stationId);

}  // namespace delivery
