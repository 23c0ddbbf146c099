/*
 * Walks two document trees side by side, depth first and in document order, and stops at the first
 * place they differ. FirstDifference starts the path with the root's name and hands over to
 * Compare, which checks a node's name and text, then its attributes, then its children, and calls
 * itself for each matching pair of children with the path that Step extends. The two sides of a
 * difference are worded by Head, AttributeText and Written, which share Escaped, so control
 * characters show in a report line. Nothing is kept between calls, and an empty optional means
 * that the trees are equal.
 */
#include "TreeCompare.h"

#include <algorithm>
#include <map>

namespace check {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 character above U+007F are negative and would
    // pass the test below 0x20; as unsigned they are copied unchanged. A tab becomes "&#9;".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      out.append("&#").append(std::to_string(byte)).append(";");
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Attribute order has no meaning in XML, so sorting by name keeps two orders of the same
// attributes from counting as a difference.
std::map<std::string, std::string> Sorted(const ReadNode& node) {
  return {node.attributes.begin(), node.attributes.end()};
}

// The element's tag alone, "<Session line_guid="{...}">", or the text of a text node.
std::string Head(const ReadNode& node) {
  if (node.name.empty()) return "text \"" + Escaped(node.text) + "\"";
  std::string head = "<" + node.name;
  for (const auto& [name, value] : Sorted(node)) head += " " + name + "=\"" + Escaped(value) + "\"";
  return head + (node.children.empty() ? "/>" : ">");
}

std::string Step(const std::string& where, const ReadNode& parent, std::size_t index) {
  const ReadNode& child = parent.children[index];
  const std::string name = child.name.empty() ? "text()" : child.name;
  std::size_t position = 0;
  std::size_t same = 0;
  // The loop runs on past `index` because `same` needs all siblings of that name. For the last of
  // Session, Note, Session, `same` and `position` are both 2, giving "/Session[2]"; the Note gets
  // no number.
  for (std::size_t i = 0; i < parent.children.size(); ++i) {
    const std::string other = parent.children[i].name.empty() ? "text()" : parent.children[i].name;
    if (other != name) continue;
    ++same;
    if (i <= index) ++position;
  }
  std::string step = where + "/" + name;
  if (same > 1) step.append("[").append(std::to_string(position)).append("]");
  return step;
}

std::string AttributeText(const std::map<std::string, std::string>& attributes,
                          const std::string& name) {
  const auto found = attributes.find(name);
  if (found == attributes.end()) return "no attribute " + name;
  return name + "=\"" + Escaped(found->second) + "\"";
}

// The first attribute, by name, that one of the two lacks or has with another value.
std::optional<Difference> AttributeDifference(const std::string& where, const ReadNode& expected,
                                              const ReadNode& got) {
  const std::map<std::string, std::string> wanted = Sorted(expected);
  const std::map<std::string, std::string> came = Sorted(got);
  // The union of both sides' names; insert skips names already there, and the values are not used.
  std::map<std::string, std::string> names = wanted;
  names.insert(came.begin(), came.end());
  for (const auto& [name, ignored] : names) {
    const std::string a = AttributeText(wanted, name);
    const std::string b = AttributeText(came, name);
    // Comparing the written forms is enough: Escaped gives different texts different forms, and
    // "no attribute x" cannot equal a written attribute.
    if (a != b) return Difference{where, a, b};
  }
  return std::nullopt;
}

std::optional<Difference> Compare(const std::string& where, const ReadNode& expected,
                                  const ReadNode& got) {
  if (expected.name != got.name || expected.text != got.text) {
    return Difference{where, Head(expected), Head(got)};
  }
  if (auto difference = AttributeDifference(where, expected, got)) return difference;
  const std::size_t common = std::min(expected.children.size(), got.children.size());
  for (std::size_t i = 0; i < common; ++i) {
    const ReadNode& wanted = expected.children[i];
    const ReadNode& came = got.children[i];
    // Children are paired by position, so an element inserted in the middle shows up here as a
    // mismatch. The number given counts every child, texts too, unlike the one from Step.
    if (wanted.name != came.name || (wanted.name.empty() && wanted.text != came.text)) {
      return Difference{where + ", its child " + std::to_string(i + 1), Head(wanted), Head(came)};
    }
    if (auto difference = Compare(Step(where, expected, i), wanted, came)) return difference;
  }
  // Reached when all common children match; since `common` is the smaller count, at most one of
  // the two sides has a child left over.
  if (expected.children.size() > common) {
    return Difference{where, "then " + Written(expected.children[common]), "nothing more"};
  }
  if (got.children.size() > common) {
    return Difference{where, "nothing more", "then " + Written(got.children[common])};
  }
  return std::nullopt;
}

}  // namespace

std::string Written(const ReadNode& node) {
  if (node.name.empty() || node.children.empty()) return Head(node);
  std::string text = Head(node);
  for (const ReadNode& child : node.children) {
    // Inside an element a text stands bare; Head's form with the word "text" is for a node
    // reported by itself.
    text += child.name.empty() ? Escaped(child.text) : Written(child);
  }
  return text + "</" + node.name + ">";
}

std::optional<Difference> FirstDifference(const ReadNode& expected, const ReadNode& got) {
  return Compare("/" + (expected.name.empty() ? got.name : expected.name), expected, got);
}

}  // namespace check
