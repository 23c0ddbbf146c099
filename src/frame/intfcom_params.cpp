// System parameters, the object's own parameters and host string handles.
#include <cstring>

#include "frame/TextRead.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"
#include "platform/text.h"

namespace frame {
namespace {

// Reads parameters from the host and moves texts in and out of host string handles. Each method
// fetches the stored host application itself and holds that reference for the length of the call.
// Without a host the reads give the caller's default, and the string methods give an empty text or
// do nothing.
constexpr std::int32_t kFirstParameterBuffer = 256;

}  // namespace

std::int32_t tInterfaceCommon::GetIntSysParameter(std::int32_t CashID,
                                                  const std::string& ParamName,
                                                  std::int32_t DefValue) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return DefValue;
  std::int32_t value = 0;
  // System parameters belong to no interface object, so the caller argument is null;
  // GetIntParameter passes the object's own pointer instead. The host fills a local, so nothing it
  // writes on failure reaches the result.
  if (host->ReadIntSysParam(nullptr, CashID, ParamName.c_str(), &value) == qp6False) return DefValue;
  return value;
}

std::string tInterfaceCommon::GetStrSysParameter(std::int32_t CashID, const std::string& ParamName,
                                                 const std::string& DefValue) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return DefValue;
  return ReadHostText(kFirstParameterBuffer, DefValue, [&](char* buffer, std::int32_t* size) {
    return host->ReadStrSysParam(nullptr, CashID, ParamName.c_str(), buffer, size);
  });
}

std::int32_t tInterfaceCommon::GetIntParameter(std::int32_t index, std::int32_t DefValue) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return DefValue;
  std::int32_t value = 0;
  if (host->ReadIntParam(CommonInterface(), index, &value) == qp6False) return DefValue;
  return value;
}

std::string tInterfaceCommon::GetStrParameter(std::int32_t index, const std::string& DefValue) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return DefValue;
  return ReadHostText(kFirstParameterBuffer, DefValue, [&](char* buffer, std::int32_t* size) {
    return host->ReadStrParam(CommonInterface(), index, buffer, size);
  });
}

void tInterfaceCommon::SetHostString(void*& str, std::u16string_view s) {
  if (s.empty()) return;
  // From here on the handle's length counts UTF-8 bytes, not characters: "é" takes 2.
  SetHostStringFromAnsiString(str, platform::Utf16ToUtf8(s));
}

void tInterfaceCommon::SetHostStringFromAnsiString(void*& str, std::string_view s) {
  if (s.empty()) return;
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return;
  // The host gets the handle's address and may replace the buffer, so str is tested and used only
  // after this call. No terminating zero is copied, since the length is kept by the host.
  host->SetBufferSize(&str, static_cast<std::int32_t>(s.size()));
  if (str != nullptr) std::memcpy(str, s.data(), s.size());
}

std::u16string tInterfaceCommon::GetHostString(void* str) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return {};
  const std::int32_t n = host->GetBufferSize(str);
  if (n <= 0 || str == nullptr) return {};
  // The length comes from the host, not from a search for a zero byte, so zero bytes inside the
  // text are kept.
  return platform::Utf8ToUtf16(std::string_view(static_cast<const char*>(str), static_cast<std::size_t>(n)));
}

}  // namespace frame
