// The URL of getHTTPContent, as UTF-16 units, with the order URL rule and the order query.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzHost& host = fuzz::Host();
  std::u16string url(size / 2, u'\0');
  std::memcpy(url.data(), data, url.size() * 2);
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  host.object->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
  return 0;
}
