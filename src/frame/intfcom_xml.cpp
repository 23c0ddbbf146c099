#include "frame/intfcom_xml.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "frame/QueryServed.h"
#include "frame/intfcom_state.h"
#include "platform/text.h"
#include "qp6Intf.h"

namespace frame {
namespace {

constexpr char16_t kEnvelopeHead[] = u"<?xml version=\"1.0\" encoding=\"utf-8\"?><QP6Query>";
constexpr char16_t kEnvelopeTail[] = u"</QP6Query>";

// Owns the host's answer buffer: released through the application object when it goes,
// also when the host fails after filling it.
class TAnswerBuffer {
 public:
  explicit TAnswerBuffer(iQP6HostApplication& host) : host_(host) {}
  ~TAnswerBuffer() {
    try {
      host_.SetBufferSize(&handle, 0);
    } catch (...) {
      // A host that fails to release its own buffer must not end the process here.
    }
  }
  TAnswerBuffer(const TAnswerBuffer&) = delete;
  TAnswerBuffer& operator=(const TAnswerBuffer&) = delete;

  std::string Bytes() const {
    const std::int32_t size = host_.GetBufferSize(handle);
    if (size <= 0 || handle == nullptr) return {};
    return std::string(static_cast<const char*>(handle), static_cast<std::size_t>(size));
  }

  void* handle = nullptr;

 private:
  iQP6HostApplication& host_;
};

}  // namespace

std::u16string ExecuteXML(const std::u16string& Command) {
  return platform::Utf8ToUtf16(ExecuteXMLBytes(Command));
}

std::string ExecuteXMLBytes(const std::u16string& Command) {
  const qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return {};
  const auto xml = QueryServed<iQP6XMLInterface>(*host.get(), qp6::IID_iQP6XMLInterface);
  if (!xml) return {};

  // std::string keeps a zero byte after its last byte, which the host may rely on.
  const std::string request = platform::Utf16ToUtf8(kEnvelopeHead + Command + kEnvelopeTail);
  if (request.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("XML command too long for the host");
  }
  TAnswerBuffer answer(*host.get());
  xml->ProcessXMLCommand(0, request.c_str(), static_cast<std::int32_t>(request.size()),
                         &answer.handle);
  return answer.Bytes();
}

}  // namespace frame
