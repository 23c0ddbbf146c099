// Failures that the host services raise of their own.
#pragma once

#include <stdexcept>

namespace frame {

// An interface reference that had to be of a given interface was not.
class TInterfaceCastError : public std::runtime_error {
 public:
  TInterfaceCastError() : std::runtime_error("Interface not supported") {}
};

}  // namespace frame
