#include "BoundaryHost.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "ModuleCommands.h"

namespace boundary {
namespace {

constexpr std::int32_t kPassingDBVersion = 89;

// A directory of its own for each test, so that log files never mix.
std::filesystem::path FreshDirectory() {
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                     : std::string("boundary");
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  auto dir = std::filesystem::temp_directory_path() /
             ("zolodlv-boundary-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
              std::to_string(serial++) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::u16string Widen(const std::string& ascii) {
  std::u16string wide;
  for (const char c : ascii) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

HttpAnswer Answer(std::int32_t status, const hostsim::MemoryStream& response) {
  return HttpAnswer{status, response.Bytes(), response.Calls()};
}

}  // namespace

std::string ModulePath() {
#if defined(_WIN32)
  // Under Windows (or wine) the build's path may not be one the loader understands; the module
  // lies beside this executable, which is the first place LoadLibrary looks.
  return std::filesystem::path(ZOLODLV_MODULE_PATH).filename().string();
#else
  return ZOLODLV_MODULE_PATH;
#endif
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZOLODLV_FIXTURES_DIR) / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no fixture " << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

BoundaryTest::BoundaryTest() : dir_(FreshDirectory()) {}

void BoundaryTest::SetUp() {
  try {
    hostSession = std::make_unique<hostsim::HostSession>(ModulePath());
    hostSession->Init();
  } catch (const hostsim::SessionError& error) {
    FAIL() << error.what();
  }
  module = &hostSession->Module();
  host.intSysParams["#SYS#CheckDBVersion"] = kPassingDBVersion;
  host.served.push_back({qp6::IID_iQP6XMLInterface, {&xml, QP6_S_OK}});
}

void BoundaryTest::TearDown() {
  module = nullptr;
  hostSession.reset();
  EXPECT_EQ(host.refs.Value(), 1) << "the module keeps a reference to the host";
  EXPECT_EQ(xml.refs.Value(), 1) << "the module keeps a reference to the XML interface";
  EXPECT_EQ(host.LiveBuffers(), 0u) << "a host buffer was not released";
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::int32_t BoundaryTest::GetServer(std::int32_t number, IQP6Unknown** intf,
                                     std::int32_t offered) {
  std::int32_t version = offered;
  return module->GetQP6ServerInterface(&version, &host, number, intf);
}

qp6::Ref<iQP6ServerInterface> BoundaryTest::Server(std::int32_t number) {
  IQP6Unknown* object = nullptr;
  const std::int32_t code = GetServer(number, &object);
  EXPECT_EQ(code, 0) << "GetQP6ServerInterface(" << number << ")";
  EXPECT_TRUE(object != nullptr) << "no interface for number " << number;
  return qp6::Ref<iQP6ServerInterface>::Adopt(static_cast<iQP6ServerInterface*>(object));
}

BoundaryTest::Delivery BoundaryTest::Open(std::int32_t number) {
  return Delivery{hostSession->Open(host, hostsim::DeliveryRequest(number))};
}

void BoundaryTest::UseLog(std::int32_t level, bool testMode) {
  host.strParams[0] = LogPath().string();
  host.intParams[1] = level;
  if (testMode) host.intSysParams["#SYS#TestMode"] = 1;
}

std::string BoundaryTest::LogText() const {
  std::ifstream in(LogPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> BoundaryTest::LogLines() const {
  std::vector<std::string> lines;
  std::istringstream in(LogText());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool BoundaryTest::WaitForLog(const std::string& piece, std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (LogText().find(piece) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> BoundaryTest::Requests() const {
  std::vector<std::string> texts;
  for (const auto& r : xml.Requests()) {
    // The length counts the UTF-8 bytes; a zero byte follows them, and the first argument is 0.
    EXPECT_TRUE(r.zeroAfter) << r.bytes;
    EXPECT_EQ(r.reserved, 0) << r.bytes;
    texts.push_back(r.bytes);
  }
  return texts;
}

std::size_t BoundaryTest::CountRequests(const std::string& piece) const {
  std::size_t n = 0;
  for (const auto& r : xml.Requests()) n += r.bytes.find(piece) != std::string::npos ? 1 : 0;
  return n;
}

HttpAnswer Get(iQP6HttpServerInterface* http, const std::string& url, std::int32_t initial) {
  hostsim::MemoryStream request;
  hostsim::MemoryStream response;
  std::int32_t status = initial;
  const std::u16string wide = Widen(url);
  http->getHTTPContent(wide.c_str(), 0, &request, &response, &status);
  EXPECT_EQ(request.refs.Value(), 1) << "request stream reference kept";
  EXPECT_EQ(response.refs.Value(), 1) << "response stream reference kept";
  EXPECT_TRUE(request.Calls().empty()) << "the request stream is not the module's to use";
  return Answer(status, response);
}

HttpAnswer Get2(iQP6HttpServerInterface2* http, const std::string& request, std::int32_t initial) {
  hostsim::MemoryStream requestStream;
  hostsim::MemoryStream response;
  std::int32_t status = initial;
  http->getHTTPContent2(request.c_str(), &requestStream, &response, &status);
  EXPECT_EQ(requestStream.refs.Value(), 1) << "request stream reference kept";
  EXPECT_EQ(response.refs.Value(), 1) << "response stream reference kept";
  return Answer(status, response);
}

::testing::AssertionResult LedByTheBodyDeclaration(const std::string& body) {
  static const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  if (body.compare(0, kDeclaration.size(), kDeclaration) != 0) {
    return ::testing::AssertionFailure() << "the body begins " << body.substr(0, 60);
  }
  if (body.find("<?xml", kDeclaration.size()) != std::string::npos) {
    return ::testing::AssertionFailure() << "a second declaration in " << body;
  }
  return ::testing::AssertionSuccess();
}

std::string RequestDocument(const std::string& url, const std::string& method) {
  std::string doc = "<Request><URL>" + url + "</URL>";
  if (!method.empty()) doc += "<Method>" + method + "</Method>";
  return doc + "</Request>";
}

bool IsStamp(const std::string& text) {
  // dd.mm.yyyy hh:mm:ss:zzz
  static const std::string shape = "00.00.0000 00:00:00:000";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == '0' ? !digit : text[i] != shape[i]) return false;
  }
  const int day = std::stoi(text.substr(0, 2));
  const int month = std::stoi(text.substr(3, 2));
  const int hour = std::stoi(text.substr(11, 2));
  const int minute = std::stoi(text.substr(14, 2));
  const int second = std::stoi(text.substr(17, 2));
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 && hour <= 23 && minute <= 59 &&
         second <= 60;
}

bool InOrder(const std::string& log, const std::vector<std::string>& stamped, std::string* why) {
  constexpr std::size_t kStamp = 23;
  std::size_t from = 0;
  for (const std::string& message : stamped) {
    std::size_t at = log.find(message, from);
    while (at != std::string::npos && (at < kStamp || !IsStamp(log.substr(at - kStamp, kStamp)))) {
      at = log.find(message, at + 1);
    }
    if (at == std::string::npos) {
      if (why != nullptr)
        *why = "no stamped line \"" + message + "\" after offset " + std::to_string(from);
      return false;
    }
    from = at + message.size();
  }
  return true;
}

std::string GetOrderRequest(const std::string& id) { return hostsim::GetOrderCommand(id); }

std::string VoidOrderRequest(const std::string& id, std::int32_t reason, std::int32_t station) {
  return hostsim::VoidOrderCommand(id, reason, station);
}

}  // namespace boundary
