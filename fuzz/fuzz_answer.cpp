// The host's answer to GetOrder, through the stylesheet to the response.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzHost.h"

namespace {

class FuzzedAnswer : public fuzz::HostAnswers {
 public:
  // Keeps only a view, so the fuzzer's bytes must outlive this object; both last for the one call.
  explicit FuzzedAnswer(std::string_view answer) : answer_(answer) {}
  std::string_view XmlAnswer(std::string_view) override { return answer_; }

 private:
  std::string_view answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LeanHost& host = fuzz::Host();
  FuzzedAnswer answer(std::string_view(reinterpret_cast<const char*>(data), size));
  // The host outlives this call but the answer is a local, so the defaults go back in before
  // returning.
  host.answers = &answer;
  {
    // The inner block ends the session while the fuzzed answers are still installed.
    const fuzz::Session session(host);
    if (auto* http = session.Query<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface)) {
      fuzz::LeanStream response;
      std::int32_t status = 0;
      http->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, &status);
      http->Release();
    }
  }
  host.answers = &host.defaults;
  return 0;
}
