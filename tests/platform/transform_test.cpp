// Transformations: the library's messages in failures, a source element below the document
// element, and the refusal of every file access a hostile stylesheet tries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HostSystem.h"
#include "UnderWine.h"
#include "XmlTestSupport.h"

namespace {

using platform::TransformToDocument;
using platform::XmlDocument;
using platform::XmlError;

std::string Stylesheet(const std::string& templates, const std::string& extraNamespaces = "") {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
         extraNamespaces + ">" + templates + "</xsl:stylesheet>";
}

std::string ApplyText(const std::string& stylesheet, const std::string& source = "<a/>") {
  XmlDocument doc = XmlDocument::ParseBytes(source);
  return xmltest::ElementText(
      TransformToDocument(doc.DocumentElement(), XmlDocument::ParseBytes(stylesheet)));
}

std::string TransformError(const std::string& stylesheet) {
  try {
    ApplyText(stylesheet);
  } catch (const XmlError& error) {
    return error.what();
  }
  return {};
}

TEST(XmlTransform, StartsAtTheGivenElement) {
  XmlDocument doc = XmlDocument::ParseBytes("<!--c--><r><x n=\"1\"/><y n=\"2\"/></r>");
  XmlDocument style = XmlDocument::ParseBytes(Stylesheet(
      "<xsl:template match=\"/\"><out count=\"{count(//*)}\"><xsl:copy-of select=\"*\"/></out>"
      "</xsl:template>"));
  XmlDocument out =
      TransformToDocument(doc.DocumentElement().FirstChildElement(u"y").value(), style);
  EXPECT_EQ(xmltest::ElementText(out), "<out count=\"1\"><y n=\"2\"/></out>");
  EXPECT_EQ(xmltest::ElementText(doc), "<!--c--><r><x n=\"1\"/><y n=\"2\"/></r>");
}

// The result is a document: one element, with comments and processing instructions beside it.
// libxml2 refuses any other result; wine's MSXML gives an empty document, which has no element.
// Whether or not the output document carries a declaration (MSXML's has one only where the
// stylesheet lets the processor write it), none is written where the caller writes its own.
TEST(XmlTransform, AResultIsWrittenWithoutADeclarationWhetherItHasOneOrNot) {
  const XmlDocument source = XmlDocument::ParseBytes("<a><b t=\"1\"/></a>");
  std::vector<std::string> texts;
  for (const char* output : {"", "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>",
                             "<xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>",
                             "<xsl:output method=\"xml\" standalone=\"yes\"/>"}) {
    const XmlDocument stylesheet = XmlDocument::ParseBytes(
        Stylesheet(std::string(output) +
                   "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates "
                   "select=\"@*|node()\"/></xsl:copy></xsl:template>"));
    texts.push_back(
        TransformToDocument(source.DocumentElement(), stylesheet).ToUtf8WithoutDeclaration());
    EXPECT_EQ(texts.back().rfind("<a>", 0), 0u) << output << ": " << texts.back();
    EXPECT_EQ(texts.back(), texts.front()) << output;
  }
}

TEST(XmlTransform, AResultThatIsNotOneElementIsRefused) {
  for (const char* output : {"<x/><y/>", "text<x/>", "<x/>text"}) {
    XmlDocument doc = XmlDocument::ParseBytes("<a/>");
    EXPECT_THROW(TransformToDocument(
                     doc.DocumentElement(),
                     XmlDocument::ParseBytes(Stylesheet("<xsl:template match=\"/\">" +
                                                        std::string(output) + "</xsl:template>")))
                     .DocumentElement(),
                 XmlError)
        << output;
  }
  const std::string kept = ApplyText(Stylesheet(
      "<xsl:template match=\"/\"><xsl:comment>c</xsl:comment><x/>"
      "<xsl:processing-instruction name=\"p\">d</xsl:processing-instruction></xsl:template>"));
  EXPECT_NE(kept.find("<!--c--><x/>"), std::string::npos) << kept;
}

// A stylesheet that no other handle refers to is compiled from its own tree, one still shared
// from a copy: both transform alike.
TEST(XmlTransform, AStylesheetTakenOrCopiedTransformsAlike) {
  for (const char* name : {"answer_open_order.xml", "answer_fully_paid.xml", "answer_error_17.xml",
                           "answer_without_status.xml"}) {
    const XmlDocument answer = XmlDocument::ParseUtf8(xmltest::Fixture(name));
    const XmlDocument shared = xmltest::OrderStylesheet();
    const std::string copied = TransformToDocument(answer.DocumentElement(), shared).ToUtf8();
    const std::string taken =
        TransformToDocument(answer.DocumentElement(), xmltest::OrderStylesheet()).ToUtf8();
    EXPECT_EQ(taken, copied) << name;
  }
}

// A stylesheet handed over while another handle still refers to it is left intact for that one.
TEST(XmlTransform, AStylesheetStillSharedIsNotConsumed) {
  XmlDocument doc = XmlDocument::ParseBytes("<a/>");
  XmlDocument style =
      XmlDocument::ParseBytes(Stylesheet("<xsl:template match=\"/\"><out/></xsl:template>"));
  XmlDocument other = style;
  EXPECT_EQ(xmltest::ElementText(TransformToDocument(doc.DocumentElement(), std::move(style))),
            "<out/>");
  EXPECT_EQ(xmltest::ElementText(TransformToDocument(doc.DocumentElement(), std::move(other))),
            "<out/>");
}

// The module reads its stylesheet as any decoded text: comments, processing instructions and
// blank text in xsl:text and beside it mean to the processor what they mean in the plain
// reading of the same bytes.
TEST(XmlTransform, AStylesheetReadsAsItsPlainText) {
  struct Case {
    std::string templateBody;
    std::string result;  // "refused" where the processor refuses the stylesheet
  };
  const Case cases[] = {
      {"<xsl:text> <!--c--></xsl:text>", "<out> </out>"},
      {"<xsl:text> <![CDATA[x]]></xsl:text>", "<out> x</out>"},
      {"<xsl:text> <?p?></xsl:text>", "refused"},
      {"<xsl:text>  </xsl:text><xsl:text> two  words </xsl:text>\r\n", "<out>   two  words </out>"},
      {"<kept xml:space=\"preserve\">  <b/>  </kept>",
       "<out><kept xml:space=\"preserve\">  <b/>  </kept></out>"},
      {"a \r\n<xsl:value-of select=\"name(*)\"/>", "<out>a \r\na</out>"},
      {"\r\n  <!-- inside -->\r\n  <xsl:value-of select=\"name(*)\"/>\r\n", "<out>a</out>"},
  };
  const XmlDocument source = XmlDocument::ParseBytes("<a><b/></a>");
  auto apply = [&](const XmlDocument& stylesheet) {
    // A processor refuses such a stylesheet, or (MSXML) hands back nothing.
    try {
      const XmlDocument result = TransformToDocument(source.DocumentElement(), stylesheet);
      result.DocumentElement();
      return xmltest::ElementText(result);
    } catch (const XmlError&) {
      return std::string("refused");
    }
  };
  for (const Case& c : cases) {
    const std::string stylesheet =
        "<?xml version=\"1.0\"?>\r\n<!-- a comment -->\r\n<?note keep out?>\r\n" +
        Stylesheet("<xsl:template match=\"/\"><out>" + c.templateBody + "</out></xsl:template>");
    const std::string plain = apply(XmlDocument::ParseBytes(stylesheet));
    EXPECT_EQ(plain, c.result) << c.templateBody;
    EXPECT_EQ(apply(xmltest::ReadAsTheModuleReadsItsStylesheet(stylesheet)), plain)
        << c.templateBody;
  }
}

// A stylesheet that does not compile gets one fixed message: what libxslt says of it goes to its
// process-wide error function, which is the host's. A failed transformation carries the
// library's own words.
TEST(XmlTransform, FailuresCarryTheLibrarysMessage) {
  if (testsupport::UnderWine())
    GTEST_SKIP() << "wine's MSXML reports no failure for these stylesheets";
  struct Case {
    std::string stylesheet;
    const char* expectedPart;
  };
  const Case cases[] = {
      {"<a/>", "not a valid XSLT stylesheet"},
      {Stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"(\"/></xsl:template>"),
       "not a valid XSLT stylesheet"},
      {Stylesheet("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stopped by the "
                  "sheet</xsl:message></xsl:template>"),
       "stopped by the sheet"},
  };
  for (const Case& c : cases) {
    std::string message = TransformError(c.stylesheet);
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(message, c.expectedPart)) << message;
  }
}

// A file that a stylesheet tries to read or write.
class HostileStylesheet : public testing::Test {
 protected:
  void SetUp() override {
    secret_ = testing::TempDir() + "zolodlv_xslt_secret.xml";
    include_ = testing::TempDir() + "zolodlv_xslt_include.xsl";
    written_ = testing::TempDir() + "zolodlv_xslt_written.xml";
    Write(secret_, "<secret>SECRET-MARKER</secret>");
    Write(include_, Stylesheet("<xsl:template match=\"/\"><included/></xsl:template>"));
    std::remove(written_.c_str());
  }
  void TearDown() override {
    std::remove(secret_.c_str());
    std::remove(include_.c_str());
    std::remove(written_.c_str());
  }
  static void Write(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  static bool Exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) std::fclose(file);
    return file != nullptr;
  }
  // The output of the stylesheet, or the failure's message: either way no secret in it.
  static std::string Outcome(const std::string& stylesheet) {
    try {
      return ApplyText(stylesheet);
    } catch (const XmlError& error) {
      return std::string("failed: ") + error.what();
    }
  }
  // A path as URI reference text: forward slashes, and a file: URI with its empty host.
  static std::string UriPath(std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
  }
  static std::string FileUri(const std::string& path) {
    const std::string forward = UriPath(path);
    return (forward.front() == '/' ? "file://" : "file:///") + forward;
  }
  std::string secret_, include_, written_;
};

TEST_F(HostileStylesheet, CannotReadAFileThroughDocument) {
  for (const std::string& uri : {UriPath(secret_), FileUri(secret_), std::string("/etc/passwd"),
                                 std::string("http://127.0.0.1:1/order.xml")}) {
    SCOPED_TRACE(uri);
    std::string outcome =
        Outcome(Stylesheet("<xsl:template match=\"/\"><out><xsl:copy-of select=\"document('" + uri +
                           "')\"/></out></xsl:template>"));
    EXPECT_EQ(outcome.find("SECRET-MARKER"), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("root:"), std::string::npos) << outcome;
    // libxslt refuses the read and fails; another processor may yield an empty node-set.
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(outcome, "read rights")) << outcome;
  }
}

TEST_F(HostileStylesheet, CannotIncludeOrImportAFile) {
  for (const char* element : {"xsl:include", "xsl:import"}) {
    SCOPED_TRACE(element);
    std::string outcome =
        Outcome(Stylesheet(std::string("<") + element + " href=\"" + FileUri(include_) + "\"/>"));
    EXPECT_EQ(outcome.find("included"), std::string::npos) << outcome;
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(outcome, "may not include or import")) << outcome;
  }
}

TEST_F(HostileStylesheet, CannotWriteAFile) {
  // The output elements that libxslt knows: its own, and those of other processors it mimics.
  const std::string writers[] = {
      "<xsl:document href=\"" + UriPath(written_) + "\"><leak/></xsl:document>",
      "<saxon:output xmlns:saxon=\"http://icl.com/saxon\" href=\"" + UriPath(written_) +
          "\"><leak/></saxon:output>",
  };
  for (const std::string& writer : writers) {
    SCOPED_TRACE(writer);
    std::string outcome = Outcome(
        "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\">"
        "<xsl:template match=\"/\">" +
        writer + "<out/></xsl:template></xsl:stylesheet>");
    EXPECT_FALSE(Exists(written_)) << outcome;
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(outcome, "write rights")) << outcome;
  }
}

}  // namespace
