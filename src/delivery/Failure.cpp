/*
 * Rethrows the exception being handled to sort it by type; with none, the rethrow calls
 * std::terminate.
 */
#include "delivery/Failure.h"

#include <exception>

#include "platform/text.h"

namespace delivery {

std::u16string CurrentFailureMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return platform::Utf8ToUtf16(e.what());
  } catch (...) {
    return u"unknown failure";
  }
}

}  // namespace delivery
