// Stylesheets on MSXML: a document that does not preserve whitespace already leaves out the
// whitespace-only text between elements, so a stylesheet is read as any UTF-8 document.
#include "platform/xml.h"

namespace platform {

XmlDocument XmlDocument::ParseStylesheet(std::string_view utf8) { return ParseUtf8(utf8); }

}  // namespace platform
