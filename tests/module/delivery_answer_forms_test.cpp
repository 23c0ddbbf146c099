// How the module reads the forms a host answer may take beside its content: the namespace names
// it declares and the encoding its XML declaration names. Each form is tried on an open order
// (200 and the order) and on a host error (500 and its text): a form that XML allows changes
// neither, a namespace error refuses both (404, one blank), alike on every platform. Whatever
// the answer declares, the order's body is led by the one declaration the service is promised.
#include "BoundaryHost.h"

namespace boundary {
namespace {

enum class Verdict { Read, Refused };

struct AnswerForm {
  const char* name;
  std::string declaration;  // before the document element
  std::string attributes;   // on the document element
  std::string child;        // an element inside the order (the error answer: inside its root)
  Verdict verdict = Verdict::Read;
  // Set where wine's MSXML reads the answer otherwise than Windows' MSXML 6 does: why.
  const char* wineDiffers = nullptr;
};

std::ostream& operator<<(std::ostream& out, const AnswerForm& form) {
  return out << "\"" << form.name << "\"";
}

enum class Content { OpenOrder, HostError };
std::ostream& operator<<(std::ostream& out, Content content) {
  return out << (content == Content::OpenOrder ? "open order" : "host error");
}

using FormAndContent = std::tuple<AnswerForm, Content>;

constexpr const char* kWineReadsNamespaceErrors =
    "wine's MSXML reads an undeclared prefix and a declared \"xmlns\" prefix as if they were "
    "allowed; Windows' MSXML 6 refuses them";

const std::string kCyrillicStreet = "\xD0\x9B\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB0";  // Ленина
const std::string kCyrillicErrorText =
    "\xD0\x97\xD0\xB0\xD0\xBD\xD1\x8F\xD1\x82\xD0\xBE";  // Занято

std::string Answer(const AnswerForm& form, Content content) {
  if (content == Content::HostError) {
    return form.declaration + "<QP6QueryResult" + form.attributes +
           " Status=\"Error\" ErrorText=\"" + kCyrillicErrorText + "\" QP6ErrorN=\"17\">" +
           form.child + "</QP6QueryResult>";
  }
  return form.declaration + "<QP6QueryResult" + form.attributes +
         " Status=\"Ok\"><Order guid=\"G1\" version=\"4\" finished=\"0\" totalPieces=\"2\">" +
         "<Customer phone=\"1\"><Address street=\"" + kCyrillicStreet + "\"/></Customer>" +
         form.child + "<Session line_guid=\"S1\"><Dish quantity=\"1\"/></Session>" +
         "</Order></QP6QueryResult>";
}

std::string NameOf(const ::testing::TestParamInfo<FormAndContent>& param) {
  const Content content = std::get<1>(param.param);
  return std::string(std::get<0>(param.param).name) +
         (content == Content::OpenOrder ? "_OpenOrder" : "_HostError");
}

class AnswerFormTest : public BoundaryTest, public ::testing::WithParamInterface<FormAndContent> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(0, true);
  }
};

TEST_P(AnswerFormTest, ReadsAsXmlSays) {
  const auto& [form, content] = GetParam();
  if (form.wineDiffers != nullptr && UnderWine()) GTEST_SKIP() << form.wineDiffers;
  xml.Script("GetOrder", Answer(form, content));
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  if (form.verdict == Verdict::Refused) {
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, " ");
    EXPECT_TRUE(WaitForLog("Exception in GetResXML: ")) << LogText();
    return;
  }
  if (content == Content::HostError) {
    EXPECT_EQ(a.status, 500) << LogText();
    EXPECT_EQ(a.body, kCyrillicErrorText);
    return;
  }
  EXPECT_EQ(a.status, 200) << LogText();
  EXPECT_TRUE(LedByTheBodyDeclaration(a.body));
  EXPECT_NE(a.body.find("<Order guid=\"G1\" version=\"4\">"), std::string::npos) << a.body;
  EXPECT_NE(a.body.find("street=\"" + kCyrillicStreet + "\""), std::string::npos) << a.body;
}

std::string Declares(const std::string& namespaceName) {
  return " xmlns:n=\"" + namespaceName + "\"";
}

const AnswerForm kForms[] = {
    // Namespace names that are no URI by RFC 3986: Namespaces in XML makes none of them an error.
    {"BracedGuidName", "", Declares("urn:{7DC7AF79-1D00-4573-BE8A-A02C6FA3B430}"), ""},
    {"NameWithABlank", "", Declares("urn:a b"), ""},
    {"CyrillicName", "", Declares("urn:\xD0\xB7\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7"), ""},
    {"NameWithABackslash", "", Declares("urn:a\\b"), ""},
    {"NameWithABadPercent", "", Declares("urn:%zz"), ""},
    {"RelativeName", "", Declares("orders/v1"), ""},
    {"PrefixOfABadNameInUse", "", "", "<n:Note xmlns:n=\"urn:a b\" n:x=\"1\"/>"},
    // Namespace errors.
    {"UndeclaredPrefix", "", " p:x=\"1\"", "", Verdict::Refused, kWineReadsNamespaceErrors},
    {"XmlnsDeclaredAsPrefix", "", " xmlns:xmlns=\"urn:x\"", "", Verdict::Refused,
     kWineReadsNamespaceErrors},
    {"TwoAttributesThatAreOne", "", " xmlns:p=\"urn:a\" xmlns:q=\"urn:a\" p:x=\"1\" q:x=\"2\"", "",
     Verdict::Refused},
    {"BadNameBesideAnUndeclaredPrefix", "", Declares("urn:a b") + " p:x=\"1\"", "",
     Verdict::Refused, kWineReadsNamespaceErrors},
    {"UndeclaredPrefixBeforeABadName", "", " p:x=\"1\"", "<Note xmlns:n=\"urn:a b\"/>",
     Verdict::Refused, kWineReadsNamespaceErrors},
    {"BadNameBesideTwoAttributesThatAreOne", "",
     Declares("urn:a b") + " xmlns:p=\"urn:a\" xmlns:q=\"urn:a\" p:x=\"1\" q:x=\"2\"", "",
     Verdict::Refused},
    // The answer is text when it is parsed: the encoding its declaration names no longer applies,
    // whether the name is one the platform knows or not. A name that is not an encoding name by
    // XML's grammar is still an error.
    {"DeclaresUtfUnderscore8", "<?xml version=\"1.0\" encoding=\"utf_8\"?>", "", ""},
    {"DeclaresKoi8r", "<?xml version='1.0' encoding='koi8-r'?>\r\n", "", ""},
    {"DeclaresAnUnknownEncoding",
     "<?xml version=\"1.0\" encoding=\"x-unknown\" standalone=\"yes\"?>", "", ""},
    {"DeclaresUcs2", "<?xml version=\"1.0\" encoding=\"ucs-2\"?>", "", ""},
    {"DeclaresUtf8Bom", "<?xml version=\"1.0\" encoding=\"UTF-8-BOM\"?>", "", ""},
    {"DeclaresWindows1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "", ""},
    {"DeclaresOnlyItsVersion", "<?xml version=\"1.0\"?>", "", ""},
    {"DeclaresStandaloneNo", "<?xml version=\"1.0\" standalone=\"no\"?>\r\n", "", ""},
    {"EncodingNameWithABlank", "<?xml version=\"1.0\" encoding=\"utf 8\"?>", "", "",
     Verdict::Refused},
};

INSTANTIATE_TEST_SUITE_P(Table, AnswerFormTest,
                         ::testing::Combine(::testing::ValuesIn(kForms),
                                            ::testing::Values(Content::OpenOrder,
                                                              Content::HostError)),
                         NameOf);

}  // namespace
}  // namespace boundary
