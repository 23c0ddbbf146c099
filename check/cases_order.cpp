// What the stylesheet makes of an open order, read back from the body as the delivery service
// reads it: every rule at once on an order that meets them all, an order without a session,
// texts and attribute values with blanks, tabs and line breaks at both ends, and the body's
// XML declaration.
#include <string>

#include "CaseHelpers.h"
#include "Embedded.h"
#include "HostAnswer.h"

namespace check {
namespace {

constexpr const char* kGuid = "{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1007}";
constexpr const char* kLineGuid = "{5D6E7F80-1A2B-4C3D-8E9F-0A1B2C3D1007}";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

Outcome Transformed(CaseContext& context, const std::string& answer, const std::string& expectedXml,
                    const std::string& what) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", answer);
  return DocumentAnswer(delivery.Get(OrderUrl("1007")), expectedXml, what);
}

Outcome EveryRule(CaseContext& context) {
  return Transformed(context, std::string(embedded::RulesOrder()),
                     std::string(embedded::RulesOrderBody()),
                     "the order of sample/order-rules.xml as sample/order-rules-body.xml");
}

// An open order whose children are `content` and one session of one line.
std::string OpenOrderWith(const std::string& content) {
  return hostsim::HostAnswer::OpenOrder(std::string("<Order guid=\"") + kGuid +
                                        "\" version=\"1\" finished=\"0\" " + "totalPieces=\"1\">" +
                                        content + "<Session line_guid=\"" + kLineGuid +
                                        "\"><Dish id=\"1\" quantity=\"1000\"/></Session></Order>")
      .Text();
}

// What the delivery service must read of that order when `content` has nothing to drop.
std::string SlimOrderWith(const std::string& content) {
  return std::string("<Order guid=\"") + kGuid + "\" version=\"1\">" + content +
         "<Session line_guid=\"" + kLineGuid + "\"><Dish id=\"1\" quantity=\"1000\"/></Session>" +
         "</Order>";
}

Outcome WithoutSession(CaseContext& context) {
  const std::string answer =
      hostsim::HostAnswer::OpenOrder(std::string("<Order guid=\"") + kGuid +
                                     "\" version=\"1\" finished=\"0\" totalPieces=\"0\">"
                                     "<Comment>Пусто</Comment></Order>")
          .Text();
  return Transformed(context, answer,
                     std::string("<Order guid=\"") + kGuid +
                         "\" version=\"1\"><Comment>Пусто</Comment>" + "<Session/></Order>",
                     "one empty Session without attributes for an order without a session");
}

// Attribute values and texts that a serialiser must write with character references, since
// XML's rules read the raw characters back changed: a tab or a line break in an attribute value
// as a blank, a CR anywhere as a line feed. At both ends and in the middle of each.
constexpr const char* kAttributeEnds =
    "<Customer phone=\" +7 900 000-00-07 \" entrance=\"  \">"
    "<Address street=\"&#9;ул. Садовая 5,&#10;кв. 12&#13;&#10;\" floor=\"&#13;3&#9;\" "
    "note=\"&#10;во двор&#10;\"/></Customer>";
constexpr const char* kTextEnds =
    "<Comment>  Позвонить за 10 минут  </Comment>"
    "<Note>&#9;Без лука,&#10;без соли&#13;&#10;&#9;</Note>"
    "<Courier>&#13;Второй подъезд&#13;</Courier>";

Outcome EndsKept(CaseContext& context, const char* content, const std::string& what) {
  return Transformed(context, OpenOrderWith(content), SlimOrderWith(content), what);
}

Outcome Declaration(CaseContext& context) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", SampleAnswer());
  const HttpAnswer got = delivery.Get(OrderUrl(kSampleId));
  const std::string expected = std::string("200 and a body that begins with ") + kDeclaration;
  if (got.status != 200 || got.body.rfind(kDeclaration, 0) != 0) {
    return Fail(expected, Described(got));
  }
  return Pass(expected);
}

}  // namespace

GroupDef OrderGroup() {
  GroupDef group{
      "order",
      60,
      {{"order-every-rule",
        "an order that meets every rule of the stylesheet comes out slimmed, each value compared",
        EveryRule},
       {"order-without-session", "an order without a session comes out with one empty Session",
        WithoutSession},
       {"order-attribute-ends-kept",
        "attribute values keep their blanks, tabs, LF and CR at both ends and inside",
        [](CaseContext& c) {
          return EndsKept(c, kAttributeEnds,
                          "attribute values read back with their blanks, tabs, LF and CR at both "
                          "ends and inside");
        }},
       {"order-text-ends-kept", "texts keep their blanks, tabs, LF and CR at both ends and inside",
        [](CaseContext& c) {
          return EndsKept(c, kTextEnds,
                          "texts read back with their blanks, tabs, LF and CR at both ends and "
                          "inside");
        }},
       {"order-body-declaration", "the body begins with the XML declaration naming UTF-8",
        Declaration}}};
  group.inEveryApartment = true;
  return group;
}

}  // namespace check
