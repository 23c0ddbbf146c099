// Every live answer of the simulator with the module is one that docs/openapi.yaml declares
// for its operation: a declared status, the declared content type, and for a text body one of
// the declared example texts; the 200 body has the declared shape, is valid against
// docs/order.xsd, and the sample order's body is the document's example; an id at the limits
// the document sets is served and voided. So the description cannot drift from the code.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "OrderSchema.h"
#include "SimFixture.h"

namespace e2e {
namespace {

// What the document declares for one operation's response status.
struct DeclaredResponse {
  std::string contentType;
  std::vector<std::string> examples;
};
// Operation ("get", "delete") -> status -> response.
using Declared = std::map<std::string, std::map<int, DeclaredResponse>>;

fs::path DocumentPath() {
  // The document lies at docs/openapi.yaml of the source tree this file belongs to.
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "openapi.yaml";
}

std::size_t IndentOf(const std::string& line) { return line.find_first_not_of(' '); }

// A double-quoted scalar with the escapes the document uses: \" \\ \r \n \t.
std::string Unquote(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  std::string plain;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\' || i + 2 >= text.size()) {
      plain += text[i];
      continue;
    }
    switch (const char escaped = text[++i]) {
      case 'r': plain += '\r'; break;
      case 'n': plain += '\n'; break;
      case 't': plain += '\t'; break;
      default: plain += escaped; break;
    }
  }
  return plain;
}

// Reads the subset of YAML the document is written in: nested mappings by indentation, list
// items, plain and double-quoted scalars, and literal blocks ("|"). Answers
// every scalar under its path of keys ("-" for a list item).
std::vector<std::pair<std::vector<std::string>, std::string>> Scalars(std::istream& in) {
  std::vector<std::pair<std::vector<std::string>, std::string>> scalars;
  std::vector<std::pair<std::size_t, std::string>> open;  // indent, key
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  auto path = [&open](const std::string& key) {
    std::vector<std::string> keys;
    for (const auto& entry : open) keys.push_back(entry.second);
    keys.push_back(key);
    return keys;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::size_t indent = IndentOf(line);
    if (indent == std::string::npos || line[indent] == '#') continue;
    std::string content = line.substr(indent);
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    if (content.rfind("- ", 0) == 0) {
      open.emplace_back(indent, "-");
      content = content.substr(2);
      indent += 2;
    }
    const std::size_t colon = content.find(": ");
    const bool bare = colon == std::string::npos && content.back() == ':';
    if (colon == std::string::npos && !bare) continue;  // a list item that is a scalar
    const std::string key = Unquote(content.substr(0, bare ? content.size() - 1 : colon));
    const std::string rest = bare ? "" : content.substr(colon + 2);
    if (rest.empty()) {
      open.emplace_back(indent, key);
    } else if (rest == "|") {
      std::string block;
      std::size_t blockIndent = std::string::npos;
      while (i + 1 < lines.size()) {
        const std::string& next = lines[i + 1];
        const std::size_t nextIndent = IndentOf(next);
        if (nextIndent != std::string::npos && nextIndent <= indent) break;
        if (nextIndent != std::string::npos && blockIndent == std::string::npos) {
          blockIndent = nextIndent;
        }
        block += (nextIndent == std::string::npos ? "" : next.substr(blockIndent)) + "\n";
        ++i;
      }
      scalars.emplace_back(path(key), block);
    } else {
      scalars.emplace_back(path(key), Unquote(rest));
    }
  }
  return scalars;
}

std::vector<std::pair<std::vector<std::string>, std::string>> DocumentScalars() {
  std::ifstream in(DocumentPath(), std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << DocumentPath();
  return Scalars(in);
}

// paths/<path>/<operation>/responses/<status>/content/<type>/examples/<name>/value
Declared ReadDeclared() {
  Declared declared;
  for (const auto& [keys, value] : DocumentScalars()) {
    if (keys.size() != 10 || keys[0] != "paths" || keys[3] != "responses" || keys[5] != "content" ||
        keys[7] != "examples" || keys[9] != "value") {
      continue;
    }
    DeclaredResponse& response = declared[keys[2]][std::stoi(keys[4])];
    response.contentType = keys[6];
    response.examples.push_back(value);
  }
  return declared;
}

// What the id parameter's schema allows.
struct IdLimits {
  std::string pattern;
  std::size_t maxLength = 0;
};

// paths/<path>/parameters/-/schema/{pattern,maxLength}
IdLimits ReadIdLimits() {
  IdLimits limits;
  for (const auto& [keys, value] : DocumentScalars()) {
    if (keys.size() != 6 || keys[0] != "paths" || keys[2] != "parameters" || keys[4] != "schema") {
      continue;
    }
    if (keys[5] == "pattern") limits.pattern = value;
    if (keys[5] == "maxLength") limits.maxLength = std::stoul(value);
  }
  return limits;
}

// The layout an XML library may add between elements: line breaks and tabs.
std::string WithoutLayout(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\t'; });
  return text;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// The declared shape of an order document, as far as text shows it.
void ExpectOrderShape(const std::string& body) {
  EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << body;
  EXPECT_NE(body.find("<Order guid=\""), std::string::npos) << body;
  EXPECT_EQ(Count(body, "<Session"), 1u) << body;
  for (const char* dropped : {" price=", " code=", " uni=", " state=", "<Creator", "<Table"}) {
    EXPECT_EQ(body.find(dropped), std::string::npos) << dropped << " in " << body;
  }
  EXPECT_EQ(body.substr(body.size() - 2), "\r\n") << "lines end with CR LF";
}

struct Request {
  const char* method;
  const char* path;
};

class OpenApiConformance : public SimFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void Check(const Declared& declared, const Request& r) {
    SCOPED_TRACE(std::string(r.method) + " " + r.path);
    auto client = Client();
    const std::string method = r.method;
    const auto res = method == "get" ? client.Get(r.path) : client.Delete(r.path);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    ASSERT_TRUE(declared.count(method)) << "the document declares no " << method;
    const auto& statuses = declared.at(method);
    auto found = statuses.find(res->status);
    ASSERT_NE(found, statuses.end()) << "status " << res->status << " is not declared";
    const DeclaredResponse& response = found->second;
    EXPECT_EQ(res->get_header_value("Content-Type"), response.contentType);
    if (res->status == 200) {
      ExpectOrderShape(res->body);
      EXPECT_TRUE(IsValidOrderBody(res->body));
      answered200.push_back(res->body);
      return;
    }
    const std::set<std::string> texts(response.examples.begin(), response.examples.end());
    EXPECT_TRUE(texts.count(res->body)) << "body \"" << res->body << "\" is not declared";
  }

  std::vector<std::string> answered200;
};

TEST_P(OpenApiConformance, EveryAnswerIsDeclaredForItsOperation) {
  const Declared declared = ReadDeclared();
  ASSERT_EQ(declared.size(), 2u) << "GET and DELETE on the order path";
  Start({"--get-through", GetParam()});
  const Request requests[] = {
      {"get", "/zolo_getorder/1001.xml"},     {"get", "/zolo_getorder/1002.xml"},
      {"get", "/api/zolo_getorder/1001.xml"}, {"get", "/zolo_getorder/1003.xml"},
      {"get", "/zolo_getorder/1004.xml"},     {"get", "/zolo_getorder/4711.xml"},
      {"get", "/zolo_getorder/.xml"},         {"delete", "/zolo_getorder/1002.xml"},
      {"get", "/zolo_getorder/1002.xml"},     {"delete", "/zolo_getorder/1002.xml"},
      {"delete", "/zolo_getorder/4711.xml"},  {"delete", "/zolo_getorder/.xml"},
  };
  for (const Request& r : requests) Check(declared, r);

  const auto& examples = declared.at("get").at(200).examples;
  ASSERT_EQ(examples.size(), 1u);
  ASSERT_FALSE(answered200.empty());
  // The example is the Linux build's body byte for byte; the Windows build's XML library
  // lays the same document out over several lines.
  if (E2E_UNDER_WINE) {
    EXPECT_EQ(WithoutLayout(answered200.front()), WithoutLayout(examples.front()));
  } else {
    EXPECT_EQ(answered200.front(), examples.front())
        << "the document's example is the body of the sample order 1001";
  }
}

// The longest id the document allows, of every character it allows, reads the same on the
// way in and out of the order store: served, voided, and then found deleted.
TEST_P(OpenApiConformance, AnIdAtTheDocumentsLimitsIsServedAndVoided) {
  const IdLimits limits = ReadIdLimits();
  ASSERT_GT(limits.maxLength, 0u);
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~";
  std::string id;
  while (id.size() < limits.maxLength) id += alphabet[id.size() % alphabet.size()];
  ASSERT_TRUE(std::regex_match(id, std::regex(limits.pattern))) << limits.pattern;
  fs::copy_file(orders / "1002.xml", orders / (id + ".xml"));
  Start({"--get-through", GetParam()});
  auto client = Client();
  const std::string path = "/zolo_getorder/" + id + ".xml";

  const auto served = client.Get(path);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_TRUE(IsValidOrderBody(served->body));
  const auto voided = client.Delete(path);
  ASSERT_TRUE(voided);
  EXPECT_EQ(voided->status, 202);
  const auto after = client.Get(path);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 404);
  EXPECT_EQ(after->body, "Order was deleted");
}

INSTANTIATE_TEST_SUITE_P(Interfaces, OpenApiConformance,
                         ::testing::Values("getHTTPContent", "getHTTPContent2"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return std::string(row.param);
                         });

}  // namespace
}  // namespace e2e
