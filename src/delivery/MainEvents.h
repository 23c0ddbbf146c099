// The event options the delivery unit gives the host for its server and client sides.
#pragma once

#include "qp6Intf.h"

namespace delivery {

// {ioReserved12}: 0x01000000.
constexpr tInterfaceEventOptions ServerEventOptions() noexcept {
  return EventOptionBit(ioReserved12);
}
// The empty set.
constexpr tInterfaceEventOptions ClientEventOptions() noexcept { return 0; }

}  // namespace delivery
