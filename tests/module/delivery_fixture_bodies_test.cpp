// Every host answer kept in the tree (test fixtures, answers with unusual encodings, the
// simulator's sample orders, the fuzz corpus) against the status and body bytes recorded for
// it in tests/fixtures/bodies: a change in how answers are read or bodies written shows here.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BoundaryHost.h"

namespace boundary {
namespace {

namespace fs = std::filesystem;

struct BodyCase {
  std::string name;  // "<folder tag>_<answer file stem>", the recorded file's stem
  fs::path answer;
  fs::path recorded;
};
std::ostream& operator<<(std::ostream& out, const BodyCase& c) { return out << c.name; }

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The answer folders by the tag their recorded bodies are named with.
std::vector<std::pair<std::string, fs::path>> AnswerFolders() {
  const fs::path fixtures(ZOLODLV_FIXTURES_DIR);
  return {{"fixtures", fixtures},
          {"variants", fixtures / "variants"},
          {"orders", fs::path(ZOLODLV_ORDERS_DIR)},
          {"corpus", fs::path(ZOLODLV_ANSWER_CORPUS_DIR)}};
}

std::vector<BodyCase> Cases() {
  std::vector<BodyCase> cases;
  for (const auto& [tag, folder] : AnswerFolders()) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = tag + "_" + entry.path().stem().string();
      cases.push_back(
          {name, entry.path(), fs::path(ZOLODLV_FIXTURES_DIR) / "bodies" / (name + ".body")});
    }
  }
  return cases;
}

class FixtureBody : public BoundaryTest, public ::testing::WithParamInterface<BodyCase> {};

// Answers wine's MSXML reads although they break the namespace rules (see HostileAnswer).
bool WineReadsIt(const std::string& name) {
  return name == "corpus_undeclared_prefix" || name == "corpus_xmlns_prefix";
}

TEST_P(FixtureBody, IsTheRecordedOne) {
  const BodyCase& c = GetParam();
  if (WineReadsIt(c.name) && UnderWine()) GTEST_SKIP() << "wine's MSXML reads this answer";
  ASSERT_TRUE(fs::exists(c.recorded)) << "no recorded body for " << c.answer;
  const std::string recorded = ReadWhole(c.recorded);
  const std::size_t lineEnd = recorded.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  const std::int32_t status = std::stoi(recorded.substr(0, lineEnd));
  xml.Script("GetOrder", ReadWhole(c.answer));
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  EXPECT_EQ(a.status, status);
#if defined(_WIN32)
  // MSXML lays out a document in its own way (see the README's "Windows DLL"); the line that
  // leads it is the module's own.
  if (status == 200) {
    EXPECT_TRUE(LedByTheBodyDeclaration(a.body));
    return;
  }
#endif
  EXPECT_EQ(a.body, recorded.substr(lineEnd + 1));
}

INSTANTIATE_TEST_SUITE_P(Recorded, FixtureBody, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BodyCase>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace boundary
