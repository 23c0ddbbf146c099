// IPDDataSource: the host's personal-data source, only the type of tInterfaceCheckInfo.PDData.
#pragma once

#include "qp6Intf.h"

namespace qp6 {

// {2F7800A1-93D0-4707-A89D-23260BDEBE1D}
inline constexpr tGUID IID_IPDDataSource = {0x2F7800A1, 0x93D0, 0x4707,
                                            {0xA8, 0x9D, 0x23, 0x26, 0x0B, 0xDE, 0xBE, 0x1D}};

}  // namespace qp6

struct IPDDataSource : IQP6Unknown {
  virtual void QP6_CALL IPDDataSourceSlot3() = 0;  // [placeholder]
  virtual void QP6_CALL IPDDataSourceSlot4() = 0;  // [placeholder]
  virtual void QP6_CALL IPDDataSourceSlot5() = 0;  // [placeholder]
};
