// The request document of getHTTPContent2, as a delivery client could send it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Session session(fuzz::Host());
  iQP6HttpServerInterface2* http =
      session.Query<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2);
  if (http == nullptr) return 0;
  const std::string request(reinterpret_cast<const char*>(data), size);  // cut at a zero byte
  fuzz::LeanStream response;
  std::int32_t status = 0;
  http->getHTTPContent2(request.c_str(), nullptr, &response, &status);
  http->Release();
  return 0;
}
