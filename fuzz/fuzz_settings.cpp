// What else the host hands the module: the version it offers and the object number, the system
// and interface parameters as the frame reads them (found or not, any value, a text with any
// reported length), and the byte counts its streams report. The input is a script of those
// answers, taken in the order the module asks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzHost.h"

namespace {

class Script : public fuzz::HostAnswers {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  // The low bit of the next byte; false once the script is used up.
  bool Flag() { return left_ > 0 && (Take() & 1) != 0; }
  // The next four bytes, little-endian; the missing ones are zero.
  std::int32_t Int() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{Take()} << shift;
    return static_cast<std::int32_t>(value);
  }
  std::optional<std::int32_t> MaybeInt() {
    if (!Flag()) return std::nullopt;
    return Int();
  }

  std::optional<std::int32_t> IntSysParam(const char*) override { return MaybeInt(); }
  std::optional<std::int32_t> IntParam(std::int32_t) override { return MaybeInt(); }
  std::optional<Text> StrSysParam(const char*) override {
    if (!Flag()) return std::nullopt;
    Text text;
    const std::size_t n = Take();
    for (std::size_t i = 0; i < n && left_ > 0; ++i)
      text.bytes.push_back(static_cast<char>(Take()));
    // Mostly the length of what was written; else any length a host could report.
    text.length = Flag() ? Int() : static_cast<std::int32_t>(text.bytes.size());
    return text;
  }

 private:
  std::uint8_t Take() {
    if (left_ == 0) return 0;
    --left_;
    return *data_++;
  }

  const std::uint8_t* data_;
  std::size_t left_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LeanHost& host = fuzz::Host();
  Script script(data, size);
  const std::int32_t version = script.Flag() ? script.Int() : 22;
  const std::int32_t number = script.Flag() ? script.Int() : 1;
  fuzz::LeanStream request, response, voided;
  request.readResult = script.MaybeInt();
  response.writeResult = script.MaybeInt();
  response.seekResult = script.MaybeInt();
  voided.writeResult = script.MaybeInt();
  voided.seekResult = script.MaybeInt();
  host.answers = &script;
  {
    const fuzz::Session session(host, number, version);
    if (auto* http = session.Query<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface)) {
      std::int32_t status = 0;
      http->getHTTPContent(u"/zolo_getorder/1.xml", 0, &request, &response, &status);
      http->Release();
    }
    if (auto* http2 = session.Query<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2)) {
      std::int32_t status = 202;
      http2->getHTTPContent2(
          "<Request><URL>/zolo_getorder/1.xml</URL><Method>DELETE</Method></Request>", &request,
          &voided, &status);
      http2->Release();
    }
  }
  host.answers = &host.defaults;
  return 0;
}
