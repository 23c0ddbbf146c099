// The MSXML calls of one GET without the module: the same calls it makes, written out plainly,
// and the fewest calls that do the same work.
#pragma once

#include <string>

namespace winbench {

// Loads the answer and the stylesheet with the module's settings, walks the stylesheet as the
// module does before using it, transforms a copy of the answer's element into a new document,
// and serialises it (or reads its error attributes). 200 or 404, as the module would answer.
int BareGet(const std::wstring& answer, const std::wstring& stylesheet);

// Loads both, transformNode, done; 0, as the result is not read.
int MinimalGet(const std::wstring& answer, const std::wstring& stylesheet);

}  // namespace winbench
