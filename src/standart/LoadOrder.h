// Where a library is looked for when more than one place may hold it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dynlib.h"

namespace standart {

using LibraryLoader = std::function<platform::LoadResult(const std::string& place)>;

// Tries the places in turn and answers the first library that loads: whatever keeps one place
// from loading (a missing file, a library built for another architecture, a broken copy, a
// name the system refuses) passes on to the next. When every place fails, the first failure
// that says more than "not found" is answered, so that a broken copy is not hidden by a
// missing one.
platform::LoadResult LoadFromFirstPlace(const std::vector<std::string>& places,
                                        const LibraryLoader& load);

}  // namespace standart
