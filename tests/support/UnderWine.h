// Whether a test runs under wine, whose MSXML and system calls are not Windows' own in every
// reading: the few tests that wine cannot pass skip themselves there, with the reason. Test
// code only: nothing that ships asks this.
#pragma once

namespace testsupport {

// False on every system but wine.
bool UnderWine();

}  // namespace testsupport
