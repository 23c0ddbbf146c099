// The XML service on several threads at once: each thread's failures carry its own message and
// each transformation its own result.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HostSystem.h"
#include "UnderWine.h"
#include "XmlTestSupport.h"
#include "platform/xmlthread.h"

namespace {

struct ThreadOutcome {
  std::string parseMessage;
  std::string transformMessage;
  std::string order;
};

ThreadOutcome RunOnOneThread(int index, const std::string& answer) {
  platform::PrepareThreadForXml();
  ThreadOutcome outcome;
  const std::string tag = "tag" + std::to_string(index);
  for (int round = 0; round < 20; ++round) {
    try {
      platform::XmlDocument::ParseBytes("<" + tag + "></other>");
    } catch (const platform::XmlError& error) {
      outcome.parseMessage = error.what();
    }
    try {
      platform::XmlDocument doc = platform::XmlDocument::ParseBytes("<a/>");
      platform::TransformToDocument(
          doc.DocumentElement(),
          platform::XmlDocument::ParseBytes(
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stopped at " +
              tag + ";</xsl:message></xsl:template></xsl:stylesheet>"));
    } catch (const platform::XmlError& error) {
      outcome.transformMessage = error.what();
    }
    try {
      outcome.order = xmltest::TransformAnswer(answer);
    } catch (const platform::XmlError& error) {
      outcome.order = std::string("failed: ") + error.what();
    }
  }
  return outcome;
}

TEST(XmlConcurrency, ThreadsKeepTheirMessagesAndResultsApart) {
  if (testsupport::UnderWine()) {
    GTEST_SKIP() << "wine's MSXML words its messages unlike libxml2 and stops no transformation "
                    "at xsl:message";
  }
  const std::string answer = xmltest::Fixture("answer_open_order.xml");
  const std::string expectedOrder = xmltest::TransformAnswer(answer);
  constexpr int kThreads = 8;
  std::vector<ThreadOutcome> outcomes(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&outcomes, &answer, i] {
      outcomes[static_cast<std::size_t>(i)] = RunOnOneThread(i, answer);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    const ThreadOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
    const std::string tag = "tag" + std::to_string(i);
    // libxml2 names the open tag; "tag1" is a prefix of no other thread's tag below ten
    // threads, and a message of one clause has nothing of another thread's failure in it.
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(outcome.parseMessage, tag + " line"))
        << outcome.parseMessage;
    if (xmltest::kLibxml2) {
      EXPECT_EQ(outcome.parseMessage.find(';'), std::string::npos) << outcome.parseMessage;
    }
    // The transformation's own messages go to its context, so they stay with their thread too.
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(outcome.transformMessage, "stopped at " + tag + ";"))
        << outcome.transformMessage;
    EXPECT_EQ(outcome.order, expectedOrder);
  }
}

}  // namespace
