// Namespace names a host's answer may declare that an attribute value cannot hold as they are:
// each as the answer writes it and as a parser reads it back. A module must write them into its
// body so that the host's parser reads the same name again. The boundary tests and the site
// check send the same table.
#pragma once

#include <ostream>

namespace hostsim {

struct AnswerNamespaceName {
  const char* name;     // a name for the case, in CamelCase
  const char* written;  // as the answer writes it, inside an attribute value
  const char* read;     // the name itself, as UTF-8
};

inline constexpr AnswerNamespaceName kAnswerNamespaceNames[] = {
    {"LessAndGreaterThan", "urn:&lt;x&gt;", "urn:<x>"},
    {"Ampersand", "urn:a&amp;b", "urn:a&b"},
    {"DoubleQuote", "urn:a&quot;b", "urn:a\"b"},
    {"DoubleAndSingleQuote", "urn:a&quot;b'c", "urn:a\"b'c"},
    {"Tab", "urn:a&#9;b", "urn:a\tb"},
    {"LineFeed", "urn:a&#10;b", "urn:a\nb"},
    {"CarriageReturn", "urn:a&#13;b", "urn:a\rb"},
    {"CarriageReturnLineFeed", "urn:a&#13;&#10;b", "urn:a\r\nb"},
    {"AllOfThem", "&lt;&amp;&quot;&#9;&#10;&#13;&gt;", "<&\"\t\n\r>"},
    {"Plain", "urn:orders", "urn:orders"},
};

// Its name, as a failing test prints its parameter.
inline std::ostream& operator<<(std::ostream& out, const AnswerNamespaceName& n) {
  return out << n.name;
}

}  // namespace hostsim
