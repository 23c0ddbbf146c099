// TStream: the general byte stream that module code writes against, and TTransportStream, the
// stream over a host's ITransportStream. The adapter adds nothing: every call goes straight
// to the host's stream, which keeps the position.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "Ref.h"
#include "qp6Intf.h"

namespace frame {

// A 64-bit size or offset that does not fit the 32-bit calls of the stream.
class ERangeError : public std::range_error {
 public:
  using std::range_error::range_error;
};

enum TSeekOrigin : std::uint16_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;

  // The operations a concrete stream supplies.
  virtual void SetSize(std::int32_t NewSize) = 0;
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) = 0;

  // 64-bit forms: narrowed to 32 bits; a value outside that range is an ERangeError and
  // nothing reaches the stream.
  void SetSize64(std::int64_t NewSize);
  std::int64_t Seek64(std::int64_t Offset, std::uint16_t Origin);

  // Three seeks: remember the position, seek to the end, seek back from the beginning.
  std::int64_t Size();
  std::int64_t Position();
  void SetPosition(std::int64_t Pos);
};

class TTransportStream final : public TStream {
 public:
  // Takes its own reference to the host's stream (never null while the adapter is used).
  explicit TTransportStream(ITransportStream* i) : Host(qp6::Ref<ITransportStream>::Share(i)) {}

  void SetSize(std::int32_t NewSize) override { Host->SetSize(NewSize); }
  std::int32_t Read(void* Buffer, std::int32_t Count) override { return Host->Read(Buffer, Count); }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    return Host->Write(Buffer, Count);
  }
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override {
    return Host->Seek(Offset, Origin);
  }

  qp6::Ref<ITransportStream> Host;
};

}  // namespace frame
