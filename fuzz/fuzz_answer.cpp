// The host's answer to GetOrder, through the stylesheet to the response.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzHost& host = fuzz::Host();
  host.xml.fallback =
      hostsim::ScriptXml::Scripted{std::string(reinterpret_cast<const char*>(data), size), {}};
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  host.object->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, &status);
  return 0;
}
