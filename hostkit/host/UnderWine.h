// Whether the program runs under wine, whose MSXML is not Windows' own in every reading: tests
// that wine reads unlike Windows skip themselves there.
#pragma once

namespace hostsim {

bool UnderWine();

}  // namespace hostsim
