// A scope of XML work: the same documents and results inside it as outside, and on libxml2 the
// thread's own memory that serves it, recycled whole when the scope ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "XmlTestSupport.h"
#include "platform/xmlmemory.h"
#ifndef _WIN32
#include "platform/posix/xml_memory_hooks.h"
#endif

namespace {

// Parse, transform and serialise an answer as a query does.
std::string QueryBody(const std::string& answerBytes) {
  const platform::XmlDocument answer = platform::XmlDocument::ParseUtf8(answerBytes);
  return platform::TransformToDocument(answer.DocumentElement(), xmltest::OrderStylesheet())
      .ToUtf8();
}

TEST(XmlWorkMemory, AScopeGivesTheSameResults) {
  const std::string answer = xmltest::Fixture("answer_open_order.xml");
  const std::string outside = QueryBody(answer);
  std::string inside;
  std::string failure;
  {
    const platform::XmlWorkMemory memory;
    inside = QueryBody(answer);
    try {
      platform::XmlDocument::ParseUtf8("<a><b></a>");
    } catch (const platform::XmlError& error) {
      failure = error.what();
    }
  }
  EXPECT_EQ(inside, outside);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(QueryBody(answer), outside) << "and again after the scope";
}

#ifndef _WIN32

using platform::libxml::AbandonedScopes;
using platform::libxml::PoolServesThisThread;

TEST(XmlWorkMemory, TheOutermostScopeServesAndEndsClean) {
  EXPECT_FALSE(PoolServesThisThread());
  {
    const platform::XmlWorkMemory outer;
    EXPECT_TRUE(PoolServesThisThread());
    {
      const platform::XmlWorkMemory inner;
      QueryBody(xmltest::Fixture("answer_open_order.xml"));
    }
    EXPECT_TRUE(PoolServesThisThread()) << "an inner scope's end is not the outer one's";
    QueryBody(xmltest::Fixture("answer_fully_paid.xml"));
  }
  EXPECT_FALSE(PoolServesThisThread());
  EXPECT_EQ(AbandonedScopes(), 0U) << "every block of the work came back";
}

// libxml2 sets up its catalogs on first use, for good. A catalog processing instruction in an
// answer does that from inside a query; the setup must not land in the query's memory.
TEST(XmlWorkMemory, ACatalogInstructionInAnAnswerLeavesNothingBehind) {
  {
    const platform::XmlWorkMemory memory;
    const platform::XmlDocument answer = platform::XmlDocument::ParseUtf8(
        "<?oasis-xml-catalog catalog=\"file:///nonexistent/catalog.xml\"?><QP6QueryResult/>");
    EXPECT_EQ(answer.DocumentElement().Name(), u"QP6QueryResult");
  }
  EXPECT_EQ(AbandonedScopes(), 0U);
  EXPECT_EQ(QueryBody(xmltest::Fixture("answer_open_order.xml")),
            QueryBody(xmltest::Fixture("answer_open_order.xml")));
}

// A document kept past its scope is a caller's mistake; it still stays whole, and another
// thread may read and free it.
TEST(XmlWorkMemory, ADocumentKeptPastItsScopeStaysValid) {
  std::optional<platform::XmlDocument> kept;
  {
    const platform::XmlWorkMemory memory;
    kept = platform::XmlDocument::ParseUtf8("<kept a=\"1\"><child/></kept>");
  }
  EXPECT_EQ(AbandonedScopes(), 1U);
  // The thread's next scope gets fresh memory and cannot overwrite the kept document.
  {
    const platform::XmlWorkMemory memory;
    for (int i = 0; i < 100; ++i) platform::XmlDocument::ParseUtf8("<other b=\"2\"><x/></other>");
  }
  std::thread([document = std::move(*kept)]() mutable {
    EXPECT_EQ(document.DocumentElement().Attribute(u"a"), u"1");
    document = platform::XmlDocument::ParseUtf8("<replaced/>");  // frees the kept tree here
  }).join();
  kept.reset();
  EXPECT_EQ(AbandonedScopes(), 1U);
}

// Every answer the tests and the fuzzers know, well-formed or not, and a few made to reach the
// parser's and the transformation's odd paths: each scope gets all its memory back.
TEST(XmlWorkMemory, NoAnswerLeavesBlocksInUse) {
  std::vector<std::string> answers = {
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
      "<a xmlns:p=\"urn:p\" p:x=\"1\" xmlns:q=\"urn:p\" q:x=\"2\"/>",
      "<u:a/>",
      "<?xml version=\"1.0\" encoding=\"koi8-u\"?><a/>",
      "<QP6QueryResult Status=\"Ok\"><Order guid=\"" + std::string(5000, 'g') + "\" version=\"" +
          std::string(100000, 'v') + "\"><Session line_guid=\"s\"><Dish name=\"" +
          std::string(3000, 'n') + "\"/></Session></Order></QP6QueryResult>",
      "<QP6QueryResult Status=\"Ok\"/><second/>",
  };
  for (const char* folder : {ZOLODLV_FIXTURES_DIR, ZOLODLV_ANSWER_CORPUS_DIR}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) answers.push_back(xmltest::ReadFileBytes(entry.path().string()));
    }
  }
  for (const std::string& answer : answers) {
    const platform::XmlWorkMemory memory;
    try {
      QueryBody(answer);
    } catch (const platform::XmlError&) {
      // a failure of the work is fine here; what it leaves in memory is the question
    }
  }
  EXPECT_GT(answers.size(), 30U);
  EXPECT_EQ(AbandonedScopes(), 0U);
}

#endif

}  // namespace
