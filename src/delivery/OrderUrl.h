// The order URL rule: the external order id that a request URL names.
#pragma once

#include <string>
#include <string_view>

namespace delivery {

// Replaces every match of ".+zolo_getorder\/(.+)\.xml" in url by its first group (PCRE,
// case-sensitive, greedy, a dot matches neither CR nor LF, no empty match); text outside the
// matches stays. A URL without a match comes back unchanged. Costs time linear in the length.
std::u16string ApplyOrderUrlRule(std::u16string_view url);

// The URL as a log line can carry it: the error service takes zero-terminated text, so U+0000
// (which only a decoded %00 can bring) is written as "%00"; every other character stays.
std::u16string UrlForLog(std::u16string_view url);

}  // namespace delivery
