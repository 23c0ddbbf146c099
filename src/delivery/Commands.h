// The texts of the XML commands that the delivery service sends to the host.
#pragma once

#include <cstdint>
#include <string>

namespace delivery {

// The text as XML attribute content: & < > " and ' become the predefined entities.
std::u16string EscapeAttribute(const std::u16string& text);

// "GetOrder": the order whose external properties carry the id.
std::u16string GetOrderCommand(const std::u16string& extId);
// "VoidOrder" of that order, with the configured reason code and station.
std::u16string VoidOrderCommand(const std::u16string& extId, std::int32_t reasonCode,
                                std::int32_t stationId);

}  // namespace delivery
