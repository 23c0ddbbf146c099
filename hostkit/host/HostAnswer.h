// HostAnswer: the answers that the host's XML command interface gives, written as the host
// writes them. One "QP6QueryResult" element: "Status" first, then "ErrorText" and "QP6ErrorN"
// where the answer carries them, then any further attribute; the content (an order's XML) is
// placed inside as it is given. Attribute values are escaped; content is not.
//
// For the ordinary forms only. An answer whose exact bytes are the point (malformed, hostile,
// one encoding's bytes) is written out where it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostsim {

class HostAnswer {
 public:
  // The host's error numbers that answers carry.
  static constexpr std::int32_t kNotFound = 2203;     // no order under that external id
  static constexpr std::int32_t kOrderClosed = 3374;  // a finished order cannot be voided

  // Status="Ok" and nothing else: a void that went through, or a query's success.
  static HostAnswer Ok();
  // Status="Ok" ErrorText="" QP6ErrorN="0": a success that names its empty error fields.
  static HostAnswer OkWithErrorFields();
  // Status="Error" ErrorText="text" QP6ErrorN="number".
  static HostAnswer Error(std::string_view text, std::int32_t number);
  // Status="Error" ErrorText="text", without a number.
  static HostAnswer ErrorWithoutNumber(std::string_view text);
  // The host's answer for an external id that names no order.
  static HostAnswer NotFound();
  // No "Status" attribute at all.
  static HostAnswer WithoutStatus();

  // An open order, Status="Ok", with the order's XML inside.
  static HostAnswer OpenOrder(std::string_view orderXml);
  // A finished order, Status="Ok" with <Order guid version="1" finished="1" totalPieces/>:
  // totalPieces 0 is a deleted order, more a fully paid one, none one the host cannot place.
  static HostAnswer FinishedOrder(std::string_view guid, std::optional<int> totalPieces);

  // Another status text in place of the form's ("Query Execution Error", "Access Denied").
  HostAnswer& WithStatus(std::string_view status);
  // One more attribute, after those of the form.
  HostAnswer& WithAttribute(std::string_view name, std::string_view value);
  // XML placed inside the element, after what it holds already.
  HostAnswer& WithContent(std::string_view xml);
  // An XML declaration before the element: <?xml version="1.0" encoding="..."?>.
  HostAnswer& WithDeclaration(std::string_view encoding = "utf-8");

  // The answer's text; an element without content is written as an empty-element tag.
  std::string Text() const;

 private:
  std::optional<std::string> status_;
  std::vector<std::pair<std::string, std::string>> attributes_;  // after Status, in order
  std::string content_;
  std::optional<std::string> encoding_;  // of the declaration; none: no declaration
};

// `text` as the value of an attribute in double or single quotes.
std::string EscapeAttributeValue(std::string_view text);

}  // namespace hostsim
