// libxml2 keeps short texts and attribute values inside their nodes when the module parses
// (XML_PARSE_COMPACT). Every answer here, transformed by the order stylesheet, gives the same
// body as the same answer parsed without that option: texts and values of every length about
// the size kept inside a node, texts the parser joins from several pieces, texts the stylesheet
// strips, and the recorded answers.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostAnswer.h"
#include "XmlTestSupport.h"
#include "platform/posix/libxml_support.h"

namespace {

using platform::XmlDocument;

// The answer as the module parses it, but without XML_PARSE_COMPACT.
XmlDocument ParsedWithoutCompactTexts(const std::string& answer) {
  platform::libxml::DocPtr doc(xmlReadMemory(answer.data(), static_cast<int>(answer.size()),
                                             nullptr, nullptr,
                                             XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR |
                                                 XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC));
  if (!doc) throw platform::XmlError("not well-formed");
  return platform::libxml::WrapDocument(std::move(doc));
}

std::string Body(const XmlDocument& answer) {
  return platform::TransformToDocument(answer.DocumentElement(), xmltest::OrderStylesheet())
      .ToUtf8();
}

std::vector<std::string> HardAnswers() {
  std::vector<std::string> answers;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string text(length, 'x');
    const std::string blanks(length, ' ');
    answers.push_back(
        hostsim::HostAnswer::OpenOrder(
            "<Order guid=\"" + text + "\" version=\"" + text + "\" finished=\"0\"><Note a=\"" +
            text + "\" b=\"&amp;" + text + "&#1046;\">" + text + "&lt;" + text + "<![CDATA[" +
            text + "]]>" + text + "<!--" + text + "--></Note>" + "<Blank>" + blanks +
            "</Blank><Kept xml:space=\"preserve\">" + blanks + "</Kept>" + "<Session line_guid=\"" +
            text + "\"><Dish name=\"" + text + "\" code=\"" + text + "\">" + blanks +
            "<Prop name=\"" + text + "\" value=\"\xD0\x96" + text + "\"/>" + blanks + text +
            "</Dish></Session></Order>")
            .Text());
  }
  for (const std::string& dir :
       {std::string(ZOLODLV_FIXTURES_DIR), std::string(ZOLODLV_ANSWER_CORPUS_DIR)}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".xml")
        answers.push_back(xmltest::ReadFileBytes(entry.path().string()));
    }
  }
  return answers;
}

TEST(CompactTexts, TransformAsTextsKeptApart) {
  for (const std::string& answer : HardAnswers()) {
    std::string compact;
    std::string apart;
    try {
      compact = Body(XmlDocument::ParseUtf8(answer));
    } catch (const platform::XmlError& error) {
      compact = std::string("error: ") + error.what();
    }
    try {
      apart = Body(ParsedWithoutCompactTexts(answer));
    } catch (const platform::XmlError& error) {
      apart = std::string("error: ") + error.what();
    }
    // The module refuses more than the bare parser (a namespace error, a DTD): only answers both
    // read are compared.
    if (compact.rfind("error: ", 0) == 0 || apart.rfind("error: ", 0) == 0) continue;
    EXPECT_EQ(compact, apart) << answer;
  }
}

}  // namespace

#endif
