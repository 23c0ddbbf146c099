#include "MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hostsim {

MemoryStream::MemoryStream() : HostObject<ITransportStream>(qp6::IID_ITransportStream) {}

MemoryStream::MemoryStream(std::string initial) : MemoryStream() { bytes_ = std::move(initial); }

std::string MemoryStream::Bytes() const {
  std::lock_guard g(mutex_);
  return bytes_;
}

std::int64_t MemoryStream::Position() const {
  std::lock_guard g(mutex_);
  return position_;
}

std::vector<std::string> MemoryStream::Calls() const {
  std::lock_guard g(mutex_);
  return calls_;
}

void MemoryStream::FailWith(std::string message) {
  std::lock_guard g(mutex_);
  failure_ = std::move(message);
}

// Called with the mutex held: records the call, then raises the scripted failure if any.
void MemoryStream::Record(std::string call) {
  calls_.push_back(std::move(call));
  if (!failure_.empty()) throw std::runtime_error(failure_);
}

std::int32_t MemoryStream::Read(void* Buffer, std::int32_t Count) {
  std::lock_guard g(mutex_);
  Record("Read(" + std::to_string(Count) + ")");
  if (Count <= 0 || Buffer == nullptr) return 0;
  const auto size = static_cast<std::int64_t>(bytes_.size());
  const std::int64_t n = std::clamp<std::int64_t>(size - position_, 0, Count);
  if (n > 0) std::memcpy(Buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return static_cast<std::int32_t>(n);
}

std::int32_t MemoryStream::Write(const void* Buffer, std::int32_t Count) {
  std::lock_guard g(mutex_);
  Record("Write(" + std::to_string(Count) + ")");
  if (Count <= 0 || Buffer == nullptr) return 0;
  const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(Count);
  if (bytes_.size() < end) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, Buffer, static_cast<std::size_t>(Count));
  position_ = static_cast<std::int64_t>(end);
  return Count;
}

std::int32_t MemoryStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  std::lock_guard g(mutex_);
  Record("Seek(" + std::to_string(Offset) + "," + std::to_string(Origin) + ")");
  std::int64_t base = 0;
  if (Origin == 1) base = position_;
  if (Origin == 2) base = static_cast<std::int64_t>(bytes_.size());
  position_ = std::max<std::int64_t>(0, base + Offset);
  return static_cast<std::int32_t>(position_);
}

void MemoryStream::SetSize(std::int32_t NewSize) {
  std::lock_guard g(mutex_);
  Record("SetSize(" + std::to_string(NewSize) + ")");
  bytes_.resize(static_cast<std::size_t>(std::max<std::int32_t>(0, NewSize)));
  position_ = std::min<std::int64_t>(position_, static_cast<std::int64_t>(bytes_.size()));
}

}  // namespace hostsim
