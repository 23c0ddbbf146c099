// Two documents as the check's XML library read them, compared node by node: what a site's
// delivery service reads from the body against what it should read, with the first place they
// differ in words a report line can carry.
#pragma once

#include <optional>
#include <string>

#include "Schema.h"

namespace check {

// An element or a text written out on one line: attributes sorted by name, every character
// below U+0020 as a character reference, so that a tab or a line break stays visible.
std::string Written(const ReadNode& node);

struct Difference {
  std::string where;  // the element's path, "/Order/Session[2]"
  std::string expected;
  std::string got;
};
// The first place where `got` differs from `expected`; none when they are the same.
std::optional<Difference> FirstDifference(const ReadNode& expected, const ReadNode& got);

}  // namespace check
