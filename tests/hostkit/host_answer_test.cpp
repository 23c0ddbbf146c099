// The host answers that hostkit writes: each form's exact text, which the tests that script a
// host rely on, and what an XML parser reads back from it.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "CaseNames.h"
#include "HostAnswer.h"

namespace {

using hostsim::HostAnswer;

// One way of building an answer with the exact text it must give; `name` becomes the name of the
// test instance.
struct FormCase {
  const char* name;
  HostAnswer answer;
  std::string text;
};
// GoogleTest finds this overload through the namespace of the type and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class HostAnswerForm : public testing::TestWithParam<FormCase> {};

// The texts are compared character by character, so the order of attributes and the spaces count,
// although an XML parser would not care about them.
TEST_P(HostAnswerForm, IsWrittenAsTheHostWritesIt) {
  EXPECT_EQ(GetParam().answer.Text(), GetParam().text);
}

// Adjacent raw strings join without a separator, so a space between two attributes must stand
// inside one of the pieces. The rows also fix what is left out: a piece count of 4 writes
// totalPieces="4", while nullopt writes no such attribute, and WithStatus changes the status but
// keeps the error text and number.
INSTANTIATE_TEST_SUITE_P(
    Forms, HostAnswerForm,
    testing::Values(
        FormCase{"Ok", HostAnswer::Ok(), R"(<QP6QueryResult Status="Ok"/>)"},
        FormCase{"OkWithErrorFields", HostAnswer::OkWithErrorFields(),
                 R"(<QP6QueryResult Status="Ok" ErrorText="" QP6ErrorN="0"/>)"},
        FormCase{"Error", HostAnswer::Error("busy", 17),
                 R"(<QP6QueryResult Status="Error" ErrorText="busy" QP6ErrorN="17"/>)"},
        FormCase{"ErrorWithoutNumber", HostAnswer::ErrorWithoutNumber("odd"),
                 R"(<QP6QueryResult Status="Error" ErrorText="odd"/>)"},
        FormCase{
            "NotFound", HostAnswer::NotFound(),
            R"(<QP6QueryResult Status="Error" ErrorText="Order not found" QP6ErrorN="2203"/>)"},
        FormCase{"WithoutStatus", HostAnswer::WithoutStatus().WithAttribute("Note", "n"),
                 R"(<QP6QueryResult Note="n"/>)"},
        FormCase{
            "OpenOrder", HostAnswer::OpenOrder(R"(<Order guid="G"><Session/></Order>)"),
            R"(<QP6QueryResult Status="Ok"><Order guid="G"><Session/></Order></QP6QueryResult>)"},
        FormCase{"FullyPaid", HostAnswer::FinishedOrder("G", 4),
                 R"(<QP6QueryResult Status="Ok"><Order guid="G" version="1" finished="1" )"
                 R"(totalPieces="4"/></QP6QueryResult>)"},
        FormCase{"FinishedWithoutPieces", HostAnswer::FinishedOrder("G", std::nullopt),
                 R"(<QP6QueryResult Status="Ok"><Order guid="G" version="1" finished="1"/>)"
                 R"(</QP6QueryResult>)"},
        FormCase{"OtherStatus", HostAnswer::Error("locked", 17).WithStatus("Query Execution Error"),
                 R"(<QP6QueryResult Status="Query Execution Error" ErrorText="locked" )"
                 R"(QP6ErrorN="17"/>)"},
        FormCase{"Declared", HostAnswer::Ok().WithDeclaration(),
                 R"(<?xml version="1.0" encoding="utf-8"?><QP6QueryResult Status="Ok"/>)"},
        FormCase{"DeclaredKoi8r", HostAnswer::Ok().WithDeclaration("koi8-r"),
                 R"(<?xml version="1.0" encoding="koi8-r"?><QP6QueryResult Status="Ok"/>)"}),
    testnames::ByName<FormCase>);

struct Read {
  std::string root;
  std::map<std::string, std::string> attributes;
  std::string firstChild;  // the name of the first element inside, if any
};

// What libxml2 reads from the answer; nullopt when it is not well-formed.
std::optional<Read> ReadBack(const std::string& text) {
  // The document is freed on each way out. The options forbid network access and keep parser
  // messages out of the test output, so a malformed text shows only as a null document.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "answer.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  if (!doc) return std::nullopt;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  Read read{reinterpret_cast<const char*>(root->name), {}, {}};
  for (const xmlAttr* a = root->properties; a != nullptr; a = a->next) {
    // xmlGetProp returns a newly allocated string with the entities already resolved. It is copied
    // into the map before xmlFree gives it back.
    xmlChar* value = xmlGetProp(root, a->name);
    read.attributes[reinterpret_cast<const char*>(a->name)] =
        value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
  }
  // Text nodes may come before the first element, so the node type is checked instead of taking
  // the first child.
  for (const xmlNode* n = root->children; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) {
      read.firstChild = reinterpret_cast<const char*>(n->name);
      break;
    }
  }
  return read;
}

// Text that XML gives a meaning to comes back as it was given, in every attribute.
TEST(HostAnswerReadBack, AttributeValuesComeBackAsGiven) {
  // Holds the characters XML reserves, both kinds of quote and a two-byte UTF-8 character, so a
  // missing escape either breaks the parse or changes the value.
  const std::string text = "a & b < c > d \"e\" 'f' \xD0\x96";
  // Error has already set a status, so WithStatus must replace it: a second Status attribute would
  // make the text malformed and ReadBack would return nullopt.
  const auto read = ReadBack(HostAnswer::Error(text, 5)
                                 .WithStatus("Query \"Execution\" Error")
                                 .WithAttribute("ServerTime", "<now>")
                                 .WithDeclaration()
                                 .Text());
  // Must be an ASSERT, because the lines below dereference the result.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->root, "QP6QueryResult");
  const std::map<std::string, std::string> expected{{"Status", "Query \"Execution\" Error"},
                                                    {"ErrorText", text},
                                                    {"QP6ErrorN", "5"},
                                                    {"ServerTime", "<now>"}};
  // Comparing the whole map also catches an attribute that nobody asked for.
  EXPECT_EQ(read->attributes, expected);
}

TEST(HostAnswerReadBack, OrdersAreInsideTheAnswer) {
  const auto open = ReadBack(HostAnswer::OpenOrder(R"(<Order guid="G"/>)").Text());
  ASSERT_TRUE(open);
  EXPECT_EQ(open->firstChild, "Order");
  // The ampersand in the guid has to be escaped inside the order as well; left bare, it would make
  // the answer unparsable. A piece count of 0 is a value, unlike nullopt.
  const auto finished = ReadBack(HostAnswer::FinishedOrder("{G&1}", 0).Text());
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->firstChild, "Order");
  EXPECT_EQ(finished->attributes.at("Status"), "Ok");
}

}  // namespace
