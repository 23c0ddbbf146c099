// GET of an order: the query to the host, the stylesheet, and the answer to the HTTP server.
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "delivery/Commands.h"
#include "delivery/Failure.h"
#include "delivery/Main.h"
#include "delivery/OrderUrl.h"
#include "frame/intfcom_xml.h"
#include "frame/stdtypes.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "platform/xmlthread.h"

namespace delivery {
namespace {

constexpr std::int32_t kNotFoundErrorCode = 2203;

// Every 200 body begins with this line, as the delivery service's interface promises, whatever
// the XML library would write there (MSXML writes a declaration only where the transformation's
// output document carries one).
constexpr std::string_view kBodyDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string OrderBody(const platform::XmlDocument& output) {
  std::string body(kBodyDeclaration);
  body += output.ToUtf8WithoutDeclaration();
  return body;
}

// The whole text as a number, as the host writes error numbers: an optional sign and decimal
// digits, nothing else.
std::int64_t ParseErrorCode(const std::u16string& text) {
  const std::string ascii = platform::Utf16ToUtf8(text);
  std::int64_t value = 0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) {
    throw std::runtime_error("errorcode \"" + ascii + "\" is not a number");
  }
  return value;
}

// Body and status for the transformation's output document.
TOrderResult ResultOf(const platform::XmlDocument& output) {
  const platform::XmlElement root = output.DocumentElement();
  if (root.Name() != u"Error") return {OrderBody(output), 200};
  TOrderResult result{platform::Utf16ToUtf8(root.Attribute(u"errortext").value_or(u"")), 500};
  const std::int64_t code = ParseErrorCode(root.Attribute(u"errorcode").value_or(u""));
  if (code == kNotFoundErrorCode) result.Status = 404;
  return result;
}

// The "order" resource as a document: its text in the ANSI code page. Every ANSI code page reads
// ASCII as ASCII (AnsiToUtf16 relies on it too), so an ASCII resource is that very text as
// UTF-8 and is parsed from its bytes as they are.
platform::XmlDocument ParseOrderStylesheet() {
  const std::optional<std::string_view> bytes = platform::FindResourceBytes("order");
  if (bytes && platform::IsAscii(*bytes)) return platform::XmlDocument::ParseUtf8(*bytes);
  return platform::XmlDocument::ParseText(LoadResourceText("order"));
}

}  // namespace

std::u16string LoadResourceText(const std::string& name) {
  const std::optional<std::string_view> bytes = platform::FindResourceBytes(name);
  if (!bytes) throw std::runtime_error("resource \"" + name + "\" not found");
  return platform::AnsiToUtf16(*bytes);
}

TOrderResult TZOLODeliveryInterface::GetResXML(const std::u16string& ExtID) {
  platform::PrepareThreadForXml();
  TOrderResult result{" ", 404};
  try {
    const std::u16string command = GetOrderCommand(ExtID);
    LogStampedMade(2, [&] { return u" >> intfcom.ExecuteXML " + command; });
    // The answer stays in the host's UTF-8 up to the parser; only its log line needs it as text.
    const std::string answer = frame::ExecuteXMLBytes(command);
    LogStampedMade(2, [&] { return u" << intfcom.ExecuteXML " + platform::Utf8ToUtf16(answer); });
    // Each call into the XML service below borrows what it needs of the thread for its own length
    // only, so the log lines between them, which in test mode reach the host's error service on
    // this thread, run with the thread as the host left it.
    const platform::XmlDocument answerDoc = platform::XmlDocument::ParseUtf8(answer);
    platform::XmlDocument stylesheet = ParseOrderStylesheet();
    LogStamped(2, u" >> TransformNode");
    const platform::XmlDocument output =
        platform::TransformToDocument(answerDoc.DocumentElement(), std::move(stylesheet));
    result = ResultOf(output);
    LogStamped(2, u" << TransformNode");
  } catch (...) {
    result = {" ", 404};
    LogPlain(0, u"Exception in GetResXML: " + CurrentFailureMessage());
  }
  return result;
}

void TZOLODeliveryInterface::ProcessGetOrder(const std::u16string& ExtID, const std::u16string& URL,
                                             ITransportStream* Response, std::int32_t& Status) {
  LogStampedMade(1, [&] { return u" url " + UrlForLog(URL) + u", extid=" + ExtID; });
  if (Response == nullptr) throw std::invalid_argument("no response stream");
  frame::TTransportStream stream(Response);
  const TOrderResult result = GetResXML(ExtID);
  Status = result.Status;
  const std::string& body = result.Body;
  if (body.empty()) {
    stream.SetSize64(0);
  } else {
    if (body.size() > static_cast<std::size_t>(INT32_MAX)) {
      throw std::length_error("the response body exceeds the stream's 32-bit length");
    }
    stream.Write(body.data(), static_cast<std::int32_t>(body.size()));
  }
  LogStampedMade(1,
                 [&] { return u" extid=" + ExtID + u", result=" + platform::Utf8ToUtf16(body); });
}

}  // namespace delivery
