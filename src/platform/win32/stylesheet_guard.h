// What a stylesheet may use before MSXML is given it: nothing that reaches outside the
// transformation (another file or URL, extension elements).
#pragma once

#include <msxml2.h>

namespace platform::msxml {

// Raises XmlError when the stylesheet calls document(), includes or imports another
// stylesheet, writes with xsl:document, or declares extension elements. MSXML 6 refuses most
// of these by its settings already (AllowDocumentFunction, resolveExternals); wine's MSXML
// ignores those settings, so the refusal is made here, the same on every runtime.
void RefuseOutsideReach(IXMLDOMDocument2* stylesheet);

}  // namespace platform::msxml
