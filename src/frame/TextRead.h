// The text-read protocol of the host's text slots: a first buffer of a given capacity, and a
// second call with a buffer of exactly the reported size when the value did not fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qp6Intf.h"

namespace frame {

// read(buffer, &size) is one host call; it answers true when the value was found and writes
// the value's full length into size.
template <typename Read>
std::string ReadHostText(std::int32_t firstCapacity, const std::string& defValue, Read read) {
  std::vector<char> buffer(static_cast<std::size_t>(firstCapacity));
  std::int32_t size = firstCapacity;
  if (read(buffer.data(), &size) == qp6False) return defValue;
  if (size < 0) size = 0;
  if (size <= firstCapacity) return std::string(buffer.data(), static_cast<std::size_t>(size));

  const std::int32_t capacity = size;
  std::vector<char> second(static_cast<std::size_t>(capacity));
  if (read(second.data(), &size) == qp6False) return defValue;
  size = size < 0 ? 0 : (size > capacity ? capacity : size);
  return std::string(second.data(), static_cast<std::size_t>(size));
}

}  // namespace frame
