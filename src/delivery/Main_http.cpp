// The host's two HTTP entry points: the destruction guard, the request document, the order
// URL rule, and the choice between delivering and voiding an order. Nothing thrown here may
// reach the host.
#include <algorithm>

#include "Ref.h"
#include "delivery/Commands.h"
#include "delivery/Failure.h"
#include "delivery/Main.h"
#include "delivery/OrderUrl.h"
#include "delivery/PercentDecode.h"
#include "platform/xml.h"
#include "platform/xmlthread.h"

namespace delivery {
namespace {

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The text of the first child element of that name, or nullopt when there is none.
std::optional<std::u16string> FirstChildText(const platform::XmlElement& parent,
                                             std::u16string_view name) {
  const std::optional<platform::XmlElement> child = parent.FirstChildElement(name);
  if (!child) return std::nullopt;
  return child->SingleText();
}

// Holds a reference to a stream the host passed in, for the length of one call.
using StreamHold = qp6::Ref<ITransportStream>;

// What both entry points share: the streams are held for the call, the status goes back to
// the host on every path, and a failure that escapes the steps ends in 500 with its line
// (a failure is no success: the host's value, perhaps 200, must not stand).
template <typename Steps>
void Answer(TZOLODeliveryInterface& self, ITransportStream* request, ITransportStream* response,
            std::int32_t* Status, const char16_t* failureLine, Steps steps) noexcept {
  std::int32_t status = Status != nullptr ? *Status : 0;
  try {
    const auto requestHold = StreamHold::Share(request);
    const auto responseHold = StreamHold::Share(response);
    try {
      steps(status);
    } catch (...) {
      status = 500;
      self.LogPlain(0, failureLine + CurrentFailureMessage());
    }
  } catch (...) {
    status = 500;  // even the failure's own line failed
  }
  if (Status != nullptr) *Status = status;
}

}  // namespace

// An id that an XML command cannot carry would make the command not well-formed, so the URL
// names no order the host could be asked for.
std::u16string TZOLODeliveryInterface::ExtractExtID(const std::u16string& URL) {
  const std::u16string id = ApplyOrderUrlRule(URL);
  if (id.empty() || id == URL || !IsXmlText(id)) {
    LogStampedMade(1, [&] { return u" url " + UrlForLog(URL) + u" is unsuitable"; });
    return {};
  }
  return id;
}

void QP6_CALL TZOLODeliveryInterface::getHTTPContent(const char16_t* URL, std::int32_t,
                                                     ITransportStream* Request,
                                                     ITransportStream* Response,
                                                     std::int32_t* Status) noexcept {
  Answer(*this, Request, Response, Status, u"Exception in getHTTPContent: ",
         [&](std::int32_t& status) { HandleContent(URL, Response, status); });
}

void QP6_CALL TZOLODeliveryInterface::getHTTPContent2(const char* Request,
                                                      ITransportStream* RequestStream,
                                                      ITransportStream* Response,
                                                      std::int32_t* Status) noexcept {
  Answer(*this, RequestStream, Response, Status, u"Exception in getHTTPContent2: ",
         [&](std::int32_t& status) { HandleContent2(Request, Response, status); });
}

void TZOLODeliveryInterface::HandleContent(const char16_t* URL, ITransportStream* Response,
                                           std::int32_t& Status) {
  if (InDestroy.load(std::memory_order_acquire)) {
    Status = 404;
    LogStamped(1, u" getHTTPContent call on Destroy");
    return;
  }
  const std::u16string url = URL != nullptr ? std::u16string(URL) : std::u16string();
  const std::u16string id = ExtractExtID(url);
  if (id.empty()) {
    Status = 404;
    return;
  }
  ProcessGetOrder(id, url, Response, Status);
  if (Status == 200 && DeletionMode == dmDeleteOnLoad) DeleteOrder(id);
}

void TZOLODeliveryInterface::HandleContent2(const char* Request, ITransportStream* Response,
                                            std::int32_t& Status) {
  if (InDestroy.load(std::memory_order_acquire)) {
    Status = 404;
    LogStamped(1, u" getHTTPContent2 call on Destroy");
    return;
  }
  platform::PrepareThreadForXml();
  const std::string_view requestText = Request != nullptr ? std::string_view(Request) : "";
  const platform::XmlDocument request = platform::XmlDocument::ParseBytes(requestText);
  const platform::XmlElement root = request.DocumentElement();
  if (!root.HasChildNodes() || !root.FirstChildElement(u"URL")) {
    LogPlain(0, u"Tag URL needed: " + request.ToText());
    Status = 404;
    return;
  }
  const std::u16string url = PercentDecode(FirstChildText(root, u"URL").value_or(u""));
  std::u16string method = FirstChildText(root, u"Method").value_or(u"");
  if (method.empty()) method = u"GET";

  const bool isGet = SameIgnoringAsciiCase(method, u"GET");
  const bool isDelete = SameIgnoringAsciiCase(method, u"DELETE");
  if (!isGet && !isDelete) {
    LogPlain(0, u"Request method not supported: " + method);
    Status = 404;
    return;
  }
  const std::u16string id = ExtractExtID(url);
  if (id.empty()) {
    Status = 404;
    return;
  }
  if (isGet) {
    ProcessGetOrder(id, url, Response, Status);
  } else {
    DeleteOrder(id);  // the status stays the host's
  }
}

}  // namespace delivery
