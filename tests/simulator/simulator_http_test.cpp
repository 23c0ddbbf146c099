// The simulator behind real HTTP: both GET interfaces, DELETE, delete-on-load, concurrent
// clients and a clean shutdown whose log is complete.
#include <signal.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "OrderSchema.h"
#include "SimFixture.h"
#include "TextEncoding.h"

namespace e2e {
namespace {

constexpr char kXml[] = "application/xml; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";

struct Expected {
  const char* path;
  int status;
  const char* contentType;
  const char* bodyHas;  // a part of the body; "" for an empty body
};

void ExpectAnswer(httplib::Client& client, const Expected& e) {
  SCOPED_TRACE(e.path);
  const auto res = client.Get(e.path);
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, e.status);
  EXPECT_EQ(res->get_header_value("Content-Type"), e.contentType);
  if (res->status == 200) {
    EXPECT_TRUE(IsValidOrderBody(res->body));
  }
  if (*e.bodyHas == '\0') {
    EXPECT_EQ(res->body, "");
  } else {
    EXPECT_NE(res->body.find(e.bodyHas), std::string::npos) << res->body;
  }
}

using Simulator = SimFixture;

class GetThrough : public SimFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(GetThrough, ServesTheSampleOrders) {
  Start({"--get-through", GetParam()});
  auto client = Client();
  const Expected cases[] = {
      {"/zolo_getorder/1001.xml", 200, kXml, "Без лука, позвонить за 10 минут"},
      {"/zolo_getorder/1002.xml", 200, kXml, "<Dish id=\"2205\" quantity=\"2000\"/>"},
      {"/zolo_getorder/1003.xml", 500, kText, "Order was fully paid"},
      {"/zolo_getorder/1004.xml", 404, kText, "Order was deleted"},
      {"/zolo_getorder/4711.xml", 404, kText, "Order not found"},
      {"/somewhere/else", 404, kText, ""},
  };
  for (const auto& c : cases) ExpectAnswer(client, c);

  const auto open = client.Get("/zolo_getorder/1001.xml");
  ASSERT_TRUE(open);
  EXPECT_NE(open->body.find("\r\n"), std::string::npos) << "lines end with CR LF";
  EXPECT_EQ(open->body.find("price="), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, GetThrough,
                         ::testing::Values("getHTTPContent", "getHTTPContent2"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return std::string(row.param);
                         });

// getHTTPContent receives the target as it came; getHTTPContent2 a percent-encoded URL that
// the module decodes. So only the second finds the order stored under "12 A".
TEST_F(Simulator, OnlyTheRequestDocumentIsPercentDecoded) {
  fs::copy_file(orders / "1002.xml", orders / "12 A.xml");
  Start({"--get-through", "getHTTPContent2"});
  auto decoded = Client();
  ExpectAnswer(decoded, {"/zolo_getorder/12%20A.xml", 200, kXml, "<Order"});
  StopWith(SIGINT);

  Start({"--get-through", "getHTTPContent"});
  auto raw = Client();
  ExpectAnswer(raw, {"/zolo_getorder/12%20A.xml", 404, kText, "Order not found"});
}

// The id reaches the order store as UTF-8, and the file's name is that text on either system,
// whether the client escaped it as UTF-8 bytes or as %uXXXX (decoded by the module).
TEST_F(Simulator, AnOrderUnderANonAsciiIdIsServedAndVoided) {
  const std::pair<const char*, const char8_t*> cases[] = {
      {"/zolo_getorder/%D0%B7%D0%B0%D0%BA%D0%B0%D0%B7-7.xml", u8"заказ-7.xml"},
      {"/zolo_getorder/%u0416%u0443%u043A.xml", u8"Жук.xml"},
  };
  for (const auto& [path, file] : cases)
    fs::copy_file(orders / "1002.xml", orders / fs::path(file));
  Start({"--get-through", "getHTTPContent2"});
  auto client = Client();
  for (const auto& [path, file] : cases) {
    SCOPED_TRACE(path);
    ExpectAnswer(client, {path, 200, kXml, "<Order"});
    const auto del = client.Delete(path);
    ASSERT_TRUE(del);
    EXPECT_EQ(del->status, 202);
    EXPECT_NE(ReadText(orders / fs::path(file)).find("finished=\"1\""), std::string::npos);
    ExpectAnswer(client, {path, 404, kText, "Order was deleted"});
  }
}

// An order file in one of the host's code pages is read at the start, served, and voided in
// place, on Windows (whose simulator's libxml2 converts through the system) as on Linux, with
// 50,000 characters after the order's tag. The host answers in UTF-8, so the file's text reaches
// the body as it was written.
TEST_F(Simulator, AnOrderFileInACodePageIsServedInUtf8AndVoidedInPlace) {
  const std::pair<const char*, const char*> encodings[] = {{"windows-1251", "WINDOWS-1251"},
                                                           {"koi8-r", "KOI8-R"}};
  std::vector<std::pair<std::string, std::string>> voided;  // file name, and its text after
  for (const auto& [declared, iconvName] : encodings) {
    std::string text = ReadText(orders / "1001.xml");
    auto replace = [&text](const std::string& from, const std::string& to) {
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
    replace("encoding=\"utf-8\"", std::string("encoding=\"") + declared + "\"");
    std::string note = "<!-- ";
    for (int i = 0; i < 5000; ++i) note += "Щи и борщ ";
    replace("</QP6QueryResult>", note + "-->\r\n</QP6QueryResult>");
    const std::string name = std::string(declared) + ".xml";
    WriteText(orders / name, Encoded(text, iconvName));
    replace("finished=\"0\" totalPieces=\"3\"", "finished=\"1\" totalPieces=\"0\"");
    voided.emplace_back(name, Encoded(text, iconvName));
  }
  Start({"--get-through", "getHTTPContent2"});
  auto client = Client();
  for (const auto& [name, after] : voided) {
    SCOPED_TRACE(name);
    const std::string path = "/zolo_getorder/" + name;
    ExpectAnswer(client, {path.c_str(), 200, kXml, "Без лука, позвонить за 10 минут"});
    ExpectAnswer(client, {path.c_str(), 200, kXml, "Иван Петров, ул. Садовая 5, кв. 12"});
    const auto del = client.Delete(path);
    ASSERT_TRUE(del);
    EXPECT_EQ(del->status, 202);
    EXPECT_EQ(ReadText(orders / name), after);
  }
}

// Ids that differ only in case are different orders, on a file system that ignores case too.
// An order file that the store cannot use (here a folder) is answered with what is wrong with
// it, under its name in the order folder and never under the server's path.
TEST_F(Simulator, AnOddOrderFileIsNamedOnlyAsTheOrderFolderNamesIt) {
  Start();
  fs::create_directory(orders / "odd.xml");
  auto client = Client();
  const auto res = client.Get("/zolo_getorder/odd.xml");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 500);
  EXPECT_NE(res->body.find("order file odd.xml: "), std::string::npos) << res->body;
  EXPECT_EQ(res->body.find(dir.filename().string()), std::string::npos) << res->body;
}

// By default an order file that does not parse is refused at the start, and one that stops
// parsing while the simulator runs is answered with the simulator's own error text. With
// --orders-as-stored the module gets such a file's bytes as they are, and answers on its own.
TEST_F(Simulator, OrdersAsStoredHandTheModuleEveryFileAsItIs) {
  const std::string cut = "<QP6QueryResult Status=\"Ok\"><Order";
  Start();
  WriteText(orders / "cut.xml", cut);
  auto client = Client();
  const auto checked = client.Get("/zolo_getorder/cut.xml");
  ASSERT_TRUE(checked) << httplib::to_string(checked.error());
  EXPECT_EQ(checked->status, 500);
  EXPECT_NE(checked->body.find("order cut: "), std::string::npos) << checked->body;
  StopWith(SIGINT);

  Start({"--orders-as-stored"});
  EXPECT_NE(sim->Out().find("handed to the module as stored"), std::string::npos) << sim->Out();
  auto raw = Client();
  const auto stored = raw.Get("/zolo_getorder/cut.xml");
  ASSERT_TRUE(stored) << httplib::to_string(stored.error());
  EXPECT_EQ(stored->status, 404) << stored->body;
  StopWith(SIGINT);
  // At log level 2 the module writes each host answer that it got.
  const std::string log = ReadText(logs / "zolodlv.log");
  EXPECT_NE(log.find("<< intfcom.ExecuteXML " + cut + "\r\n"), std::string::npos) << log;
}

TEST_F(Simulator, IdsThatDifferInCaseAreDifferentOrders) {
  fs::copy_file(orders / "1002.xml", orders / "ABC.xml");
  const std::string stored = ReadText(orders / "ABC.xml");
  Start({"--get-through", "getHTTPContent2"});
  auto client = Client();
  ExpectAnswer(client, {"/zolo_getorder/abc.xml", 404, kText, "Order not found"});
  const auto del = client.Delete("/zolo_getorder/abc.xml");
  ASSERT_TRUE(del);
  EXPECT_EQ(ReadText(orders / "ABC.xml"), stored) << "the void of abc left ABC alone";
  ExpectAnswer(client, {"/zolo_getorder/ABC.xml", 200, kXml, "<Order"});
}

TEST_F(Simulator, DeleteVoidsTheOrderSoTheNextGetFindsItDeleted) {
  Start();
  auto client = Client();
  const auto del = client.Delete("/zolo_getorder/1001.xml");
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 202);
  EXPECT_EQ(del->body, "");
  ExpectAnswer(client, {"/zolo_getorder/1001.xml", 404, kText, "Order was deleted"});

  const std::string stored = ReadText(orders / "1001.xml");
  EXPECT_NE(stored.find("finished=\"1\" totalPieces=\"0\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Без лука"), std::string::npos) << "the rest of the order is kept";
  for (const auto& entry : fs::directory_iterator(orders)) {
    EXPECT_EQ(entry.path().extension(), ".xml") << "left behind: " << entry.path();
  }
}

TEST_F(Simulator, DeleteOnLoadVoidsAfterAGetThroughGetHTTPContentOnly) {
  config += "DeletionMode = 1\n";
  Start({"--get-through", "getHTTPContent2"});
  auto viaDocument = Client();
  ExpectAnswer(viaDocument, {"/zolo_getorder/1002.xml", 200, kXml, "<Order"});
  ExpectAnswer(viaDocument, {"/zolo_getorder/1002.xml", 200, kXml, "<Order"});
  StopWith(SIGINT);

  Start({"--get-through", "getHTTPContent"});
  auto viaUrl = Client();
  ExpectAnswer(viaUrl, {"/zolo_getorder/1002.xml", 200, kXml, "<Order"});
  ExpectAnswer(viaUrl, {"/zolo_getorder/1002.xml", 404, kText, "Order was deleted"});
  ExpectAnswer(viaUrl, {"/zolo_getorder/1003.xml", 500, kText, "Order was fully paid"});
  EXPECT_EQ(ReadText(orders / "1003.xml"), ReadText(E2E_SAMPLE_ORDERS "/1003.xml"))
      << "an order that was not delivered is not voided";
}

TEST_F(Simulator, ConcurrentClientsGetWholeAnswersAndEveryVoidLands) {
  constexpr int kOrders = 8;
  for (int i = 0; i < kOrders; ++i) {
    fs::copy_file(orders / "1002.xml", orders / ("20" + std::to_string(i) + ".xml"));
  }
  Start();
  const std::string expected = Client().Get("/zolo_getorder/1001.xml")->body;
  ASSERT_TRUE(IsValidOrderBody(expected));

  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < kOrders; ++t) {
    clients.emplace_back([&, t] {
      auto client = Client();
      for (int i = 0; i < 20; ++i) {
        const auto res = client.Get("/zolo_getorder/1001.xml");
        if (!res || res->status != 200 || res->body != expected) ++wrong;
      }
      const std::string mine = "/zolo_getorder/20" + std::to_string(t) + ".xml";
      const auto del = client.Delete(mine.c_str());
      if (!del || del->status != 202) ++wrong;
      const auto after = client.Get(mine.c_str());
      if (!after || after->status != 404 || after->body != "Order was deleted") ++wrong;
    });
  }
  for (auto& c : clients) c.join();
  EXPECT_EQ(wrong.load(), 0);
}

class Shutdown : public SimFixture, public ::testing::WithParamInterface<int> {};

std::string SignalName(const ::testing::TestParamInfo<int>& row) {
  return row.param == SIGINT    ? "SIGINT"
         : row.param == SIGTERM ? "SIGTERM"
                                : "Signal" + std::to_string(row.param);
}

TEST_P(Shutdown, ReleasesTheModuleAndCompletesTheLog) {
  Start();
  const auto res = Client().Get("/zolo_getorder/1001.xml");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_TRUE(IsValidOrderBody(res->body));
  const SimExit exit = StopWith(GetParam());
  EXPECT_EQ(exit.code, 0) << exit.err;
  EXPECT_NE(exit.out.find("Stopped after 1 request(s): interfaces released, DONEDLL called"),
            std::string::npos)
      << exit.out;
  EXPECT_EQ(exit.err, "") << "no reference left behind, no failure";

  const std::string log = ReadText(logs / "zolodlv.log");
  EXPECT_NE(log.find(". Interface initialized ver 13, log level 2"), std::string::npos) << log;
  EXPECT_NE(log.find(" extid=1001, result=<?xml"), std::string::npos);
  ASSERT_GE(log.size(), 10u);
  EXPECT_EQ(log.substr(log.size() - 10), " Destroy\r\n") << "the destructor's line comes last";
}

// Windows has no SIGTERM: under wine it ends the program outright, as a kill would.
#if E2E_UNDER_WINE
INSTANTIATE_TEST_SUITE_P(Signals, Shutdown, ::testing::Values(SIGINT), SignalName);
#else
INSTANTIATE_TEST_SUITE_P(Signals, Shutdown, ::testing::Values(SIGINT, SIGTERM), SignalName);
#endif

}  // namespace
}  // namespace e2e
