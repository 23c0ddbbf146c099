// The XML library calls of one GET without the module: what a plain program writes for the same
// work, so that the module's figures can be set beside them in the same run. MSXML 6 on
// Windows, libxml2 and libxslt elsewhere.
#pragma once

#include <string>

#if !defined(_WIN32)
#include <libxslt/xsltInternals.h>
#endif

namespace bare {

#if defined(_WIN32)

// Loads the answer and the stylesheet with the module's settings, walks the stylesheet as the
// module does before using it, transforms a copy of the answer's element into a new document,
// and serialises it (or reads its error attributes). 200 or 404, as the module would answer.
int BareGet(const std::wstring& answer, const std::wstring& stylesheet);

// Loads both, transformNode, done; 0, as the result is not read.
int MinimalGet(const std::wstring& answer, const std::wstring& stylesheet);

#else

// The answer parsed, transformed with a compiled stylesheet and serialised with the libraries'
// defaults, and everything freed again; the length of the serialised result.
int PlainTransform(xsltStylesheet* style, const std::string& answer);

// The same with the stylesheet parsed and compiled first and freed after, as the module does
// for every GET.
int PlainGet(const std::string& stylesheet, const std::string& answer);

#endif

}  // namespace bare
