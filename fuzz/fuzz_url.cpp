// The URL of getHTTPContent, as UTF-16 units, with the order URL rule and the order query.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Session session(fuzz::Host());
  iQP6HttpServerInterface* http =
      session.Query<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
  if (http == nullptr) return 0;
  std::u16string url(size / 2, u'\0');
  std::memcpy(url.data(), data, url.size() * 2);
  fuzz::LeanStream response;
  std::int32_t status = 0;
  http->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
  http->Release();
  return 0;
}
