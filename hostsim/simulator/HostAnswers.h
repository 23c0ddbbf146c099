// The answers that the simulated host gives on its XML command channel besides a stored order:
// a "QP6QueryResult" with "Status" "Ok", or one with an error text and the host's error number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hostsim {

// The host's error numbers that the simulator answers with.
inline constexpr std::int32_t kErrorNotFound = 2203;     // no order under that external id
inline constexpr std::int32_t kErrorOrderClosed = 3374;  // a finished order cannot be voided
inline constexpr std::int32_t kErrorBadCommand = 1;      // a command the simulator cannot read
inline constexpr std::int32_t kErrorStore = 2;           // the stored order cannot be used

std::string OkAnswer();
std::string ErrorAnswer(std::string_view text, std::int32_t number);

}  // namespace hostsim
