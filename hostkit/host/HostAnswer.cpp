#include "HostAnswer.h"

namespace hostsim {

HostAnswer HostAnswer::Ok() { return WithoutStatus().WithStatus("Ok"); }

HostAnswer HostAnswer::OkWithErrorFields() {
  return Ok().WithAttribute("ErrorText", "").WithAttribute("QP6ErrorN", "0");
}

HostAnswer HostAnswer::Error(std::string_view text, std::int32_t number) {
  return ErrorWithoutNumber(text).WithAttribute("QP6ErrorN", std::to_string(number));
}

HostAnswer HostAnswer::ErrorWithoutNumber(std::string_view text) {
  return WithoutStatus().WithStatus("Error").WithAttribute("ErrorText", text);
}

HostAnswer HostAnswer::NotFound() { return Error("Order not found", kNotFound); }

HostAnswer HostAnswer::WithoutStatus() { return HostAnswer(); }

HostAnswer HostAnswer::OpenOrder(std::string orderXml) { return Ok().WithContent(orderXml); }

HostAnswer HostAnswer::FinishedOrder(std::string_view guid, std::optional<int> totalPieces) {
  std::string order =
      "<Order guid=\"" + EscapeAttributeValue(guid) + "\" version=\"1\" finished=\"1\"";
  if (totalPieces) order += " totalPieces=\"" + std::to_string(*totalPieces) + "\"";
  return Ok().WithContent(order + "/>");
}

HostAnswer& HostAnswer::WithStatus(std::string_view status) {
  status_ = std::string(status);
  return *this;
}

HostAnswer& HostAnswer::WithAttribute(std::string_view name, std::string_view value) {
  attributes_.emplace_back(std::string(name), std::string(value));
  return *this;
}

HostAnswer& HostAnswer::WithContent(std::string_view xml) {
  content_ += xml;
  return *this;
}

HostAnswer& HostAnswer::WithDeclaration(std::string_view encoding) {
  encoding_ = std::string(encoding);
  return *this;
}

std::string HostAnswer::Text() const {
  std::string text;
  if (encoding_) text = "<?xml version=\"1.0\" encoding=\"" + *encoding_ + "\"?>";
  text += "<QP6QueryResult";
  if (status_) text += " Status=\"" + EscapeAttributeValue(*status_) + "\"";
  for (const auto& [name, value] : attributes_) {
    text += " " + name + "=\"" + EscapeAttributeValue(value) + "\"";
  }
  if (content_.empty()) return text + "/>";
  return text + ">" + content_ + "</QP6QueryResult>";
}

std::string EscapeAttributeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace hostsim
