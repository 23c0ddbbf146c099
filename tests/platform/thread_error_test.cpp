// The calling thread's last libxml2 error is the caller's own before and after the XML service
// parses, whether the service's own parse failed or not.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

#include "XmlTestSupport.h"

namespace {

TEST(ThreadLastError, StaysTheCallersOwn) {
  static const char kBroken[] = "<callers><own></callers>";
  xmlFreeDoc(xmlReadMemory(kBroken, sizeof kBroken - 1, "callers.xml", nullptr,
                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  const xmlError* before = xmlGetLastError();
  ASSERT_NE(before, nullptr);
  const int code = before->code;
  const std::string message = before->message != nullptr ? before->message : "";
  for (const char* answer : {"<a></b>", "<a/>"}) {
    try {
      platform::XmlDocument::ParseUtf8(answer).ToUtf8();
    } catch (const platform::XmlError&) {
    }
    const xmlError* after = xmlGetLastError();
    ASSERT_NE(after, nullptr) << answer;
    EXPECT_EQ(after->code, code) << answer;
    EXPECT_EQ(after->message != nullptr ? after->message : "", message) << answer;
  }
  xmlResetLastError();
}

}  // namespace

#endif
