// Namespace names that the host's answer carries come out in the 200 body so that the host's
// own parser reads the body and finds the same names: whatever characters a name holds that
// an attribute value may not hold as they are.
#include <string>

#include "AnswerNamespaceNames.h"
#include "BoundaryHost.h"
#include "HostAnswer.h"
#include "HostXmlRead.h"

namespace boundary {
namespace {

using hostsim::kAnswerNamespaceNames;
using NamespaceName = hostsim::AnswerNamespaceName;

// The names wine's MSXML cannot carry through, and why; null for the others.
const char* WineDiffers(const NamespaceName& n) {
  const std::string name = n.name;
  if (name == "LessAndGreaterThan" || name == "Ampersand" || name == "AllOfThem") {
    return "wine's MSXML writes this name unescaped inside its own transformation and hands "
           "back no document";
  }
  if (name == "Tab" || name == "LineFeed" || name == "CarriageReturn" ||
      name == "CarriageReturnLineFeed") {
    return "wine's MSXML reads a TAB, LF or CR of a namespace name in the answer as a blank";
  }
  return nullptr;
}

class NamespaceNameTest : public BoundaryTest, public ::testing::WithParamInterface<NamespaceName> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(0, true);
  }
};

TEST_P(NamespaceNameTest, TheBodyReadsBackWithTheSameName) {
  const NamespaceName& n = GetParam();
  if (const char* why = WineDiffers(n); why != nullptr && UnderWine()) GTEST_SKIP() << why;
  xml.Script("GetOrder",
             hostsim::HostAnswer::OpenOrder("<Order guid=\"G1\" version=\"4\" finished=\"0\">"
                                            "<p:Note xmlns:p=\"" +
                                            std::string(n.written) +
                                            "\" p:text=\"x\"/>"
                                            "<Session line_guid=\"S1\"><Dish xmlns=\"" +
                                            n.written +
                                            "\" quantity=\"1\"/>"
                                            "</Session></Order>")
                 .Text());
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  ASSERT_EQ(a.status, 200) << a.body << LogText();
  for (const char* element : {"Dish", "p:Note"}) {
    try {
      EXPECT_EQ(NamespaceAsTheHostReadsIt(a.body, element), n.read) << element << " in " << a.body;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what() << " in " << a.body;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NamespaceNameTest, ::testing::ValuesIn(kAnswerNamespaceNames),
                         CaseName<NamespaceName>);

}  // namespace
}  // namespace boundary
