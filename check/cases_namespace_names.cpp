// Namespace names in the host's answer that an attribute value cannot hold as they are (markup
// characters, quotes, line ends, tabs): the module writes each into its body so that this
// system's own parser reads the body and finds the same name, on an element in a default
// namespace and on one with a prefix. The names are those the boundary tests send.
#include <deque>

#include "AnswerNamespaceNames.h"
#include "CaseHelpers.h"
#include "HostAnswer.h"
#include "Schema.h"

namespace check {
namespace {

using hostsim::AnswerNamespaceName;

std::string AnswerDeclaring(const std::string& written) {
  return hostsim::HostAnswer::OpenOrder(
             "<Order guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1005}\" version=\"2\" "
             "finished=\"0\" totalPieces=\"1\"><p:Note xmlns:p=\"" +
             written +
             "\" p:text=\"x\"/><Session line_guid=\"{5D6E7F80-1A2B-4C3D-8E9F-0A1B2C3D1005}\">"
             "<Dish xmlns=\"" +
             written + "\" quantity=\"1\"/></Session></Order>")
      .Text();
}

Outcome Carried(CaseContext& context, const AnswerNamespaceName& n) {
  Delivery delivery(context.module.Loader(), {});
  delivery.xml.Script("GetOrder", AnswerDeclaring(n.written));
  const HttpAnswer got = delivery.Get(OrderUrl("4005"));
  const std::string expected =
      "200 whose Dish and p:Note are read back in the namespace \"" + Shortened(n.read) + "\"";
  if (got.status != 200) return Fail(expected, Described(got));
  for (const char* element : {"Dish", "p:Note"}) {
    const NamespaceRead read = ElementNamespace(got.body, element);
    if (!read.problem.empty()) return Fail(expected, read.problem + "; " + Described(got));
    if (read.name != n.read) {
      return Fail(expected,
                  std::string(element) + " in \"" + Shortened(read.name) + "\"; " + Described(got));
    }
  }
  return Pass(expected);
}

// "answer-namespace-names-" and the table's name in lower case, words joined by hyphens.
const char* CaseNameFor(const AnswerNamespaceName& n) {
  static std::deque<std::string> names;  // a case's name lives as long as the program
  std::string name = "answer-namespace-names";
  for (const char* c = n.name; *c != '\0'; ++c) {
    const bool upper = *c >= 'A' && *c <= 'Z';
    if (upper) name += '-';
    name += upper ? static_cast<char>(*c - 'A' + 'a') : *c;
  }
  return names.emplace_back(std::move(name)).c_str();
}

// "the answer's namespace name urn:a&quot;b is read back from the body as the same name".
const char* DescriptionFor(const AnswerNamespaceName& n) {
  static std::deque<std::string> descriptions;  // as long-lived as the names
  return descriptions
      .emplace_back(std::string("the answer's namespace name ") + n.written +
                    " is read back from the body as the same name")
      .c_str();
}

}  // namespace

std::vector<CaseDef> NamespaceNameCases() {
  std::vector<CaseDef> cases;
  for (const AnswerNamespaceName& n : hostsim::kAnswerNamespaceNames) {
    cases.push_back(
        {CaseNameFor(n), DescriptionFor(n), [&n](CaseContext& c) { return Carried(c, n); }});
  }
  return cases;
}

}  // namespace check
