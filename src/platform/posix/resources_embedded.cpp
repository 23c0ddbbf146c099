// Resources by name from the table compiled into the module.
#include <algorithm>
#include <cctype>

#include "platform/posix/embedded_resources.h"
#include "platform/resources.h"

namespace platform {
namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Both ends are passed, so names of different length never match: "order" does not find
  // "orders".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // toupper is undefined for a negative char, hence the casts.
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<std::string_view> FindResourceBytes(std::string_view name) {
  // In table order; of names differing only in case, the first wins.
  for (std::size_t i = 0; i < embedded::kResourceCount; ++i) {
    const embedded::Resource& resource = embedded::kResources[i];
    if (SameIgnoringAsciiCase(resource.name, name)) {
      // A view of the table's bytes, not a copy.
      return std::string_view(reinterpret_cast<const char*>(resource.bytes), resource.size);
    }
  }
  return std::nullopt;
}

}  // namespace platform
