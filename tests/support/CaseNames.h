// Names for the cases of parameterised tables, for tables whose rows carry no name of their
// own: the row's number, then the row's text with every character that a test name cannot
// hold written as '_'. The number keeps two rows apart whose texts differ only there.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace testnames {

// `text` reduced to [A-Za-z0-9_], runs of other characters as one '_', at most 48 long.
inline std::string Identifier(std::u16string_view text) {
  constexpr std::size_t kLongest = 48;
  std::string out;
  for (const char16_t c : text) {
    if (out.size() >= kLongest) break;
    const bool kept =
        (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (kept) {
      out += static_cast<char>(c);
    } else if (out.empty() || out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

inline std::string Identifier(std::string_view text) {
  std::u16string wide;
  // Bytes above ASCII are not letters here; they only need to become '_'.
  for (const char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return Identifier(std::u16string_view(wide));
}

// Identifier(text) for the parameter's printed form, where an empty text would print nothing.
template <typename Text>
std::string Shown(const Text& text) {
  const std::string shown = Identifier(text);
  return shown.empty() ? "empty" : shown;
}

// "<index>_<Identifier(text)>" without a '_' at either end of the text's part; "<index>_empty"
// for an empty text.
template <typename Text>
std::string Numbered(std::size_t index, const Text& text) {
  std::string rest = Identifier(text);
  if (!rest.empty() && rest.front() == '_') rest.erase(0, 1);
  if (!rest.empty() && rest.back() == '_') rest.pop_back();
  return std::to_string(index) + "_" + (rest.empty() ? std::string("empty") : rest);
}

// The generator for tables whose rows have a `name` field.
template <typename Case>
std::string ByName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace testnames
