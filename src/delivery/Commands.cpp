/*
 * Builds the command texts by joining fixed XML with the caller's values. The order id passes
 * through EscapeAttribute on its way in, while numbers need only Decimal. Escaping cannot make a
 * forbidden character legal, so the id must have passed IsXmlText beforehand; the builders do not
 * check it themselves.
 */
#include "delivery/Commands.h"

namespace delivery {
namespace {

// Digits and the minus sign are ASCII, so widening each char yields valid UTF-16.
std::u16string Decimal(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Both commands name the order the same way: by its external property, under its code and
// under its identifier.
std::u16string OrderByExternalId(const std::u16string& extId) {
  const std::u16string value = EscapeAttribute(extId);
  return u"<Order><ExternalProps> <Prop name=\"101\" value=\"" + value +
         u"\"/><Prop name=\"{7DC7AF79-1D00-4573-BE8A-A02C6FA3B430}\" value=\"" + value +
         u"\"/></ExternalProps></Order>";
}

}  // namespace

std::u16string EscapeAttribute(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  // One pass over the source, so the ampersand of an entity just written is not escaped again.
  for (const char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      case u'\t':
        out += u"&#9;";
        break;
      case u'\n':
        out += u"&#10;";
        break;
      case u'\r':
        out += u"&#13;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool IsXmlText(std::u16string_view text) {
  auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    // A low surrogate seen here is unpaired, because a valid pair is skipped whole below.
    if (c == 0xFFFE || c == 0xFFFF || isLow(c)) return false;
    if (isHigh(c)) {
      // The end test comes first, so a high surrogate in last place fails without reading past the
      // view.
      if (i + 1 == text.size() || !isLow(text[i + 1])) return false;
      ++i;  // the pair is one character beyond the Basic Multilingual Plane
    }
  }
  return true;
}

std::u16string GetOrderCommand(const std::u16string& extId) {
  return u"<QP6CMD CMD=\"GetOrder\">" + OrderByExternalId(extId) + u"</QP6CMD>";
}

std::u16string VoidOrderCommand(const std::u16string& extId, std::int32_t reasonCode,
                                std::int32_t stationId) {
  return u"<QP6Command CMD=\"VoidOrder\" sendtovdu=\"0\" change_guids=\"1\">" +
         OrderByExternalId(extId) + u"<DeleteReason code=\"" + Decimal(reasonCode) +
         u"\"/><Station id=\"" + Decimal(stationId) + u"\"/><Manager id=\"9001\"/></QP6Command>";
}

}  // namespace delivery
