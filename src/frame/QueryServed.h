// QueryServed: the frame's reading of a QueryInterface answer from the host.
#pragma once

#include <cstdint>

#include "Ref.h"
#include "qp6Intf.h"

namespace frame {

// The interface iid of object, or null. Only a status of exactly 0 counts as served; a
// reference handed out with a positive status is given back at once, and a failed call hands
// out nothing to release.
template <typename T, typename Object>
qp6::Ref<T> QueryServed(Object& object, const tGUID& iid) {
  void* out = nullptr;
  const std::int32_t status = object.QueryInterface(iid, &out);
  if (status < 0) return {};
  auto served = qp6::Ref<T>::Adopt(static_cast<T*>(out));
  if (status != QP6_S_OK) return {};
  return served;
}

}  // namespace frame
