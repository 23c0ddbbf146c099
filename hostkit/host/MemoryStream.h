// MemoryStream: a host byte stream over memory, as the host hands response and request streams
// to the module. It keeps a position like a file, grows on write, and records every call with
// its arguments so that tests can check exactly what the module asked of it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "qp6Intf.h"

namespace hostsim {

class MemoryStream : public HostObject<ITransportStream> {
 public:
  MemoryStream();
  explicit MemoryStream(std::string initial);

  std::string Bytes() const;
  std::int64_t Position() const;
  // Calls in order, e.g. "Write(5)", "Seek(0,1)", "SetSize(0)", "Read(16)".
  std::vector<std::string> Calls() const;
  // When set, every later call throws this text (a host stream that fails).
  void FailWith(std::string message);

  std::int32_t QP6_CALL Read(void* Buffer, std::int32_t Count) override;
  std::int32_t QP6_CALL Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t QP6_CALL Seek(std::int32_t Offset, std::uint16_t Origin) override;
  void QP6_CALL SetSize(std::int32_t NewSize) override;

 private:
  void Record(std::string call);

  mutable std::mutex mutex_;
  std::string bytes_;
  std::int64_t position_ = 0;
  std::vector<std::string> calls_;
  std::string failure_;
};

}  // namespace hostsim
