// Namespace names that the host's answer carries come out in the 200 body so that the host's
// own parser reads the body and finds the same names: whatever characters a name holds that
// an attribute value may not hold as they are.
#include "BoundaryHost.h"
#include "HostXmlRead.h"

namespace boundary {
namespace {

struct NamespaceName {
  const char* name;
  std::string written;  // as the answer writes it, inside an attribute value
  std::string read;     // the name itself, as UTF-8
  // Set where wine's MSXML cannot carry the name through: why. Windows' MSXML 6 is not judged
  // by these cases under wine.
  const char* wineDiffers = nullptr;
};

constexpr const char* kWineWritesItUnescaped =
    "wine's MSXML writes this name unescaped inside its own transformation and hands back no "
    "document";
constexpr const char* kWineReadsABlank =
    "wine's MSXML reads a TAB, LF or CR of a namespace name in the answer as a blank";

std::ostream& operator<<(std::ostream& out, const NamespaceName& n) { return out << n.name; }

const NamespaceName kNames[] = {
    {"LessAndGreaterThan", "urn:&lt;x&gt;", "urn:<x>", kWineWritesItUnescaped},
    {"Ampersand", "urn:a&amp;b", "urn:a&b", kWineWritesItUnescaped},
    {"DoubleQuote", "urn:a&quot;b", "urn:a\"b"},
    {"DoubleAndSingleQuote", "urn:a&quot;b'c", "urn:a\"b'c"},
    {"Tab", "urn:a&#9;b", "urn:a\tb", kWineReadsABlank},
    {"LineFeed", "urn:a&#10;b", "urn:a\nb", kWineReadsABlank},
    {"CarriageReturn", "urn:a&#13;b", "urn:a\rb", kWineReadsABlank},
    {"CarriageReturnLineFeed", "urn:a&#13;&#10;b", "urn:a\r\nb", kWineReadsABlank},
    {"AllOfThem", "&lt;&amp;&quot;&#9;&#10;&#13;&gt;", "<&\"\t\n\r>", kWineWritesItUnescaped},
    {"Plain", "urn:orders", "urn:orders"},
};

class NamespaceNameTest : public BoundaryTest, public ::testing::WithParamInterface<NamespaceName> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(0, true);
  }
};

TEST_P(NamespaceNameTest, TheBodyReadsBackWithTheSameName) {
  const NamespaceName& n = GetParam();
  if (n.wineDiffers != nullptr && UnderWine()) GTEST_SKIP() << n.wineDiffers;
  xml.Script("GetOrder",
             "<QP6QueryResult Status=\"Ok\"><Order guid=\"G1\" version=\"4\" finished=\"0\">"
             "<p:Note xmlns:p=\"" +
                 n.written +
                 "\" p:text=\"x\"/>"
                 "<Session line_guid=\"S1\"><Dish xmlns=\"" +
                 n.written +
                 "\" quantity=\"1\"/>"
                 "</Session></Order></QP6QueryResult>");
  Delivery d = Open();
  const HttpAnswer a = Get(d.http.get(), "/zolo_getorder/1.xml");
  ASSERT_EQ(a.status, 200) << a.body << LogText();
  for (const char* element : {"Dish", "p:Note"}) {
    try {
      EXPECT_EQ(NamespaceAsTheHostReadsIt(a.body, element), n.read) << element << " in " << a.body;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what() << " in " << a.body;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NamespaceNameTest, ::testing::ValuesIn(kNames),
                         CaseName<NamespaceName>);

}  // namespace
}  // namespace boundary
