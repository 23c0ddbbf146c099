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
  // Set where wine's MSXML cannot carry the name through: why. Windows' MSXML 6 is not judged
  // by these cases under wine.
  const char* wineDiffers = nullptr;
};

inline constexpr const char* kWineWritesItUnescaped =
    "wine's MSXML writes this name unescaped inside its own transformation and hands back no "
    "document";
inline constexpr const char* kWineReadsABlank =
    "wine's MSXML reads a TAB, LF or CR of a namespace name in the answer as a blank";

inline constexpr AnswerNamespaceName kAnswerNamespaceNames[] = {
    {"LessAndGreaterThan", "urn:&lt;x&gt;", "urn:<x>", kWineWritesItUnescaped},
    {"Ampersand", "urn:a&amp;b", "urn:a&b", kWineWritesItUnescaped},
    {"DoubleQuote", "urn:a&quot;b", "urn:a\"b"},
    {"DoubleAndSingleQuote", "urn:a&quot;b'c", "urn:a\"b'c"},
    {"Tab", "urn:a&#9;b", "urn:a\tb", kWineReadsABlank},
    {"LineFeed", "urn:a&#10;b", "urn:a\nb", kWineReadsABlank},
    {"CarriageReturn", "urn:a&#13;b", "urn:a\rb", kWineReadsABlank},
    {"CarriageReturnLineFeed", "urn:a&#13;&#10;b", "urn:a\r\nb", kWineReadsABlank},
    {"AllOfThem", "&lt;&amp;&quot;&#9;&#10;&#13;&gt;", "<&\"\t\n\r>", kWineWritesItUnescaped},
    {"Plain", "urn:orders", "urn:orders"},
};

// Its name, as a failing test prints its parameter.
inline std::ostream& operator<<(std::ostream& out, const AnswerNamespaceName& n) {
  return out << n.name;
}

}  // namespace hostsim
