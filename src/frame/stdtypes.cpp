/*
 * Builds the 64-bit size and position calls on the 32-bit virtual ones, checking the range before
 * any narrowing cast.
 */
#include "frame/stdtypes.h"

#include <limits>
#include <string>

namespace frame {
namespace {

std::int32_t Narrow(std::int64_t value, const char* what) {
  // Both limits pass: 2147483647 is cast, 2147483648 throws.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw ERangeError(std::string(what) + " " + std::to_string(value) +
                      " is outside the 32-bit range of the stream");
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

void TStream::SetSize64(std::int64_t NewSize) { SetSize(Narrow(NewSize, "Stream size")); }

std::int64_t TStream::Seek64(std::int64_t Offset, std::uint16_t Origin) {
  return Seek(Narrow(Offset, "Stream offset"), Origin);
}

std::int64_t TStream::Size() {
  const std::int32_t position = Seek(0, soCurrent);
  // Seek returns the resulting position, so a zero offset from the end gives the size; the next
  // seek undoes the move.
  const std::int32_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

std::int64_t TStream::Position() { return Seek(0, soCurrent); }

void TStream::SetPosition(std::int64_t Pos) { Seek64(Pos, soBeginning); }

}  // namespace frame
