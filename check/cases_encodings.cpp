// The answers a Windows host gives. They reach the module as UTF-8 bytes, whatever their XML
// declaration says: a host that writes its document with MSXML's xml property and sends it as
// UTF-8 declares UTF-16, one that builds its text from a template may declare windows-1251,
// windows-1252 or its own ANSI code page. The module reads the answer as the text it is, so
// Cyrillic and accented text must arrive in the body intact in every form.
#include "CaseHelpers.h"
#include "HostAnswer.h"
#include "Schema.h"
#include "System.h"

namespace check {
namespace {

constexpr const char* kStreet = "Щёлково, ул. Ленина; Crème brûlée, Äpfel, façade";

std::string OrderWith(const std::string& lead) {
  return lead + hostsim::HostAnswer::OpenOrder(
                    "<Order guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1004}\" version=\"2\" "
                    "finished=\"0\" totalPieces=\"1\"><Customer phone=\"1\"><Address street=\"" +
                    std::string(kStreet) +
                    "\"/></Customer><Session line_guid=\"{5D6E7F80-1A2B-4C3D-8E9F-0A1B2C3D1004}\">"
                    "<Dish name=\"x\" quantity=\"1000\"/></Session></Order>")
                    .Text();
}

std::string Declared(const std::string& encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

Outcome Arrives(CaseContext& context, const std::string& lead, const std::string& form) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", OrderWith(lead));
  const HttpAnswer got = delivery.Get(OrderUrl("4004"));
  const std::string expected =
      "200 and street=\"" + std::string(kStreet) + "\" in the UTF-8 body (" + form + ")";
  if (got.status != 200) return Fail(expected, Described(got));
  if (got.body.find("street=\"" + std::string(kStreet) + "\"") == std::string::npos) {
    return Fail(expected, Described(got));
  }
  if (std::string problem = SchemaProblem(got.body); !problem.empty()) {
    return Fail(expected, problem);
  }
  return Pass(expected);
}

CaseDef Form(const char* name, const char* description, std::string lead, std::string form) {
  return {name, description, [lead, form](CaseContext& c) { return Arrives(c, lead, form); }};
}

}  // namespace

GroupDef EncodingGroup() {
  const std::string ansi = sys::AnsiCodePageName();
  GroupDef group{
      "encodings",
      60,
      {Form("answer-utf8-with-bom", "a host answer in UTF-8 with a byte-order mark is read",
            "\xEF\xBB\xBF" + Declared("UTF-8"), "UTF-8 with a byte-order mark"),
       Form("answer-utf8-without-bom", "a host answer in UTF-8 without a byte-order mark is read",
            Declared("utf-8"), "UTF-8 without a byte-order mark"),
       Form("answer-declared-utf16", "a host answer declared UTF-16 is read", Declared("UTF-16"),
            "declared UTF-16"),
       Form("answer-declared-windows-1251", "a host answer declared windows-1251 is read",
            Declared("windows-1251"), "declared windows-1251"),
       Form("answer-declared-windows-1252", "a host answer declared windows-1252 is read",
            Declared("windows-1252"), "declared windows-1252"),
       Form("answer-declared-ansi-code-page",
            "a host answer declared in this system's ANSI code page is read", Declared(ansi),
            "declared " + ansi + ", this system's ANSI code page")}};
  for (CaseDef& c : NamespaceNameCases()) group.cases.push_back(std::move(c));
  return group;
}

}  // namespace check
