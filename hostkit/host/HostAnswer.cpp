// The text is appended piece by piece: GCC 12's -Wrestrict warns wrongly on a literal +
// std::string in optimised builds.
#include "HostAnswer.h"

namespace hostsim {

HostAnswer HostAnswer::Ok() { return WithoutStatus().WithStatus("Ok"); }

HostAnswer HostAnswer::OkWithErrorFields() {
  return Ok().WithAttribute("ErrorText", "").WithAttribute("QP6ErrorN", "0");
}

// Adds to ErrorWithoutNumber, so the number lands after ErrorText: Text writes attributes in the
// order they were added.
HostAnswer HostAnswer::Error(std::string_view text, std::int32_t number) {
  return ErrorWithoutNumber(text).WithAttribute("QP6ErrorN", std::to_string(number));
}

HostAnswer HostAnswer::ErrorWithoutNumber(std::string_view text) {
  return WithoutStatus().WithStatus("Error").WithAttribute("ErrorText", text);
}

HostAnswer HostAnswer::NotFound() { return Error("Order not found", kNotFound); }

HostAnswer HostAnswer::WithoutStatus() { return HostAnswer(); }

HostAnswer HostAnswer::OpenOrder(std::string_view orderXml) { return Ok().WithContent(orderXml); }

// The guid is escaped here because WithContent takes its XML as it is. The test below is for
// presence, not value: 0 writes totalPieces="0", and only an empty optional leaves the attribute
// out.
HostAnswer HostAnswer::FinishedOrder(std::string_view guid, std::optional<int> totalPieces) {
  std::string order = "<Order guid=\"";
  order.append(EscapeAttributeValue(guid)).append("\" version=\"1\" finished=\"1\"");
  if (totalPieces) {
    order.append(" totalPieces=\"").append(std::to_string(*totalPieces)).append("\"");
  }
  return Ok().WithContent(order.append("/>"));
}

// Overwrites the status a form has set, so Ok().WithStatus("Access Denied") carries one Status,
// still in first place.
HostAnswer& HostAnswer::WithStatus(std::string_view status) {
  status_ = std::string(status);
  return *this;
}

// Keeps the raw value, since Text escapes it; a value escaped beforehand would be escaped twice.
// The name is written as given, and a name added twice appears twice.
HostAnswer& HostAnswer::WithAttribute(std::string_view name, std::string_view value) {
  attributes_.emplace_back(std::string(name), std::string(value));
  return *this;
}

HostAnswer& HostAnswer::WithContent(std::string_view xml) {
  content_.append(xml);
  return *this;
}

HostAnswer& HostAnswer::WithDeclaration(std::string_view encoding) {
  encoding_ = std::string(encoding);
  return *this;
}

// Changes no member, so it can be called repeatedly and the answer extended in between. A status
// or value set to an empty string is still written, as Status="" for example; only an unset status
// is left out.
std::string HostAnswer::Text() const {
  std::string text;
  if (encoding_) {
    text.append("<?xml version=\"1.0\" encoding=\"").append(*encoding_).append("\"?>");
  }
  text.append("<QP6QueryResult");
  if (status_) text.append(" Status=\"").append(EscapeAttributeValue(*status_)).append("\"");
  for (const auto& [name, value] : attributes_) {
    text.append(" ").append(name).append("=\"").append(EscapeAttributeValue(value)).append("\"");
  }
  if (content_.empty()) return text.append("/>");
  return text.append(">").append(content_).append("</QP6QueryResult>");
}

// One pass over the input, so the ampersands it inserts are not escaped again: a<b becomes a&lt;b.
// Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string EscapeAttributeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&apos;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace hostsim
