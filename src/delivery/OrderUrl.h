// The order URL rule: the external order id that a request URL names.
#pragma once

#include <string>

namespace delivery {

// Replaces every match of ".+zolo_getorder\/(.+)\.xml" in url by its first group (PCRE,
// case-sensitive, greedy, no empty match); text outside the matches stays. A URL without a
// match comes back unchanged.
std::u16string ApplyOrderUrlRule(const std::u16string& url);

}  // namespace delivery
