// The request document of getHTTPContent2, as a delivery client could send it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzHost& host = fuzz::Host();
  const std::string request(reinterpret_cast<const char*>(data), size);  // cut at a zero byte
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  host.object->getHTTPContent2(request.c_str(), nullptr, &response, &status);
  return 0;
}
