// The simulator's order store and XML command interface, without HTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "Failure.h"
#include "FileSizeLimit.h"
#include "HostAnswer.h"
#include "HostAnswers.h"
#include "OrderStore.h"
#include "SimFixture.h"
#include "SimXml.h"
#include "StoreXml.h"
#include "TextEncoding.h"

namespace e2e {
namespace {

using hostsim::OrderStore;

TEST(OrderStoreNames, AnIdNeverLeavesTheFolder) {
  // Separators, control characters and '%' become '%' with two hex digits, so "../secret" turns
  // into the single name "..%2Fsecret.xml". Escaping '%' itself keeps the ids "a/b" and "a%2Fb" on
  // different files. Spaces and UTF-8 letters pass as they are, and an empty id has no file name
  // at all.
  const std::pair<const char*, const char*> cases[] = {
      {"1001", "1001.xml"},   {"../secret", "..%2Fsecret.xml"},
      {"a\\b", "a%5Cb.xml"},  {"50%", "50%25.xml"},
      {"a\nb", "a%0Ab.xml"},  {"12 A", "12 A.xml"},
      {"Заказ", "Заказ.xml"}, {"", ""},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(OrderStore::FileNameFor(id), name) << id;
}

// Adds the XML library's start-up to the simulator fixture, whose order folder these tests read
// and change.
class OrderStoreTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    // Done before the test body, because libxml2 wants its initialisation finished in one thread
    // before others parse, as the concurrent test below does.
    hostsim::InitialiseXml();
  }
};

TEST_F(OrderStoreTest, ReadsStoredAnswersAndNothingOutsideTheFolder) {
  OrderStore store(orders);
  EXPECT_EQ(store.CheckAll(), 4u);
  EXPECT_EQ(store.Read("1001"), ReadText(orders / "1001.xml"));
  EXPECT_EQ(store.Read("4711"), std::nullopt);
  // The file outside the folder is a well-formed answer, so the empty result below comes from how
  // the id is mapped to a name and not from bad content.
  WriteText(dir / "secret.xml", hostsim::HostAnswer::Ok().Text());
  EXPECT_EQ(store.Read("../secret"), std::nullopt);
  // With ".xml" the name has 304 bytes, above the usual limit of 255. The lookup must report a
  // missing order here and not throw.
  EXPECT_EQ(store.Read(std::string(300, 'x')), std::nullopt)
      << "a name too long for the file system";
}

TEST_F(OrderStoreTest, VoidMarksOnlyAnOpenOrder) {
  OrderStore store(orders);
  // Kept from before the voids, to show further down that a refused void leaves the file's bytes
  // alone.
  const std::string paid = ReadText(orders / "1003.xml");
  EXPECT_EQ(store.Void("1001"), OrderStore::VoidResult::voided);
  // The first void set finished to 1, so the same order now counts as closed, just like the paid
  // order 1003.
  EXPECT_EQ(store.Void("1001"), OrderStore::VoidResult::closed);
  EXPECT_EQ(store.Void("1003"), OrderStore::VoidResult::closed);
  EXPECT_EQ(store.Void("4711"), OrderStore::VoidResult::notFound);
  // An error answer is a readable file without an order in it, which is a different result from a
  // file that does not exist.
  WriteText(orders / "err.xml", hostsim::ErrorAnswer("busy", 17));
  EXPECT_EQ(store.Void("err"), OrderStore::VoidResult::noOrder);

  EXPECT_EQ(ReadText(orders / "1003.xml"), paid);
  const auto doc = hostsim::ParseXml(ReadText(orders / "1001.xml"));
  xmlNode* order = hostsim::ChildElement(hostsim::RootOf(doc), "Order");
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(hostsim::AttributeOf(order, "finished"), "1");
  EXPECT_EQ(hostsim::AttributeOf(order, "totalPieces"), "0");
  // The version is neither raised nor dropped, since a void touches the other two attributes
  // alone.
  EXPECT_EQ(hostsim::AttributeOf(order, "version"), "7");
}

// One order file before and after a void. Both texts are kept as UTF-8 and encoded the same way,
// so the comparison is made on the file's bytes.
struct InPlaceCase {
  const char* name;
  const char* encoding;  // of the file's bytes; "" for the text's own UTF-8
  std::string before;    // the file's text, as UTF-8
  std::string after;     // what a void leaves
};

// A void changes the values of the order's two attributes and not one other byte, in any
// encoding, and whatever looks like the order's tag elsewhere.
TEST_F(OrderStoreTest, VoidChangesTwoValuesAndKeepsEveryOtherByte) {
  // Four places that a plain text search would take for the order's tag: a comment, an attribute
  // value of the root, a CDATA section and an Order nested in Info. The block also opens the root
  // element, which the case that uses it closes.
  const std::string lookalikes =
      "<!-- <Order finished=\"0\" totalPieces=\"3\"> -->\n"
      "<QP6QueryResult Status='Ok' note='&lt;Order finished=\"0\"'>\n"
      "<![CDATA[<Order finished=\"0\">]]><Info><Order finished=\"0\" totalPieces=\"9\"/></Info>\n";
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  // The koi8-r case declares one encoding while its bytes are in another, and those bytes must
  // still come through unchanged. In the windows-1251 case totalPieces is missing, so the void
  // inserts it straight after the value of finished and keeps the space before '>'.
  const InPlaceCase cases[] = {
      {"lookalikes before the tag, spaces and quotes of every kind", "",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + lookalikes +
           "  <Order  guid=\"g\" finished = '0'\n     totalPieces=\"3\" "
           "name=\"finished=&quot;0&quot;\"/>\n"
           "</QP6QueryResult>\n",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + lookalikes +
           "  <Order  guid=\"g\" finished = '1'\n     totalPieces=\"0\" "
           "name=\"finished=&quot;0&quot;\"/>\n"
           "</QP6QueryResult>\n"},
      {"koi8-r declared, UTF-8 bytes", "",
       "<?xml version=\"1.0\" encoding=\"koi8-r\"?><QP6QueryResult><Order name=\"Доставка\" "
       "finished=\"0\" totalPieces=\"2\">Без лука</Order></QP6QueryResult>",
       "<?xml version=\"1.0\" encoding=\"koi8-r\"?><QP6QueryResult><Order name=\"Доставка\" "
       "finished=\"1\" totalPieces=\"0\">Без лука</Order></QP6QueryResult>"},
      {"windows-1251, CR LF, no totalPieces yet", "WINDOWS-1251",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<QP6QueryResult>\r\n"
       "<Order name=\"Доставка\" finished=\"0\" >\r\n<Item "
       "name=\"Щи\"/></Order></QP6QueryResult>\r\n",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<QP6QueryResult>\r\n"
       "<Order name=\"Доставка\" finished=\"1\" totalPieces=\"0\" >\r\n<Item name=\"Щи\"/></Order>"
       "</QP6QueryResult>\r\n"},
      {"UTF-16 with its byte-order mark", "UTF-16",
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?><QP6QueryResult><Order name=\"Заказ\" "
       "finished=\"0\" totalPieces=\"4\"/></QP6QueryResult>",
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?><QP6QueryResult><Order name=\"Заказ\" "
       "finished=\"1\" totalPieces=\"0\"/></QP6QueryResult>"},
      {"ISO-8859-1", "ISO-8859-1",
       latin1 + "<QP6QueryResult><Order name=\"Café\" finished=\"0\" "
                "totalPieces=\"1\"/></QP6QueryResult>",
       latin1 + "<QP6QueryResult><Order name=\"Café\" finished=\"1\" "
                "totalPieces=\"0\"/></QP6QueryResult>"},
  };
  OrderStore store(orders);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(orders / "case.xml", Encoded(c.before, c.encoding));
    ASSERT_EQ(store.Void("case"), OrderStore::VoidResult::voided);
    EXPECT_EQ(ReadText(orders / "case.xml"), Encoded(c.after, c.encoding));
    // The second void has to find the new value in the rewritten file, so it also shows that the
    // edited file can still be read.
    EXPECT_EQ(store.Void("case"), OrderStore::VoidResult::closed);
  }
}

// `count` characters of text (a multiple of 10), as UTF-8.
std::string Filler(std::size_t count) {
  // Ten characters in 17 bytes of UTF-8, seven Cyrillic letters of two bytes and three spaces. A
  // count of 25000 therefore gives 2500 pieces, or 42500 bytes. The iterators copy char8_t into
  // char, as a std::string cannot append a std::u8string directly.
  const std::u8string piece = u8"Щи и борщ ";
  std::string text;
  for (std::size_t done = 0; done < count; done += 10) text.append(piece.begin(), piece.end());
  return text;
}

// The size and encoding of one generated file. The encoding used for the bytes and the name in the
// declaration are separate, because a UTF-16 file declares "UTF-16" whatever its byte order.
struct LargeCase {
  const char* name;
  const char* encoding;  // of the file's bytes, as iconv names it; "" for UTF-8
  const char* declared;  // as the file's declaration names it
  const char* mark;      // the byte-order mark that leads the file
  std::size_t before;    // characters of text before the order's tag
  std::size_t after;     // and after it
};

// However much text stands before and after the order's tag, in whatever encoding, the void
// finds the tag, so a DELETE that the host accepts is never lost.
TEST_F(OrderStoreTest, VoidPlacesTheTagInLargeFilesOfEveryEncoding) {
  // The byte-order mark is given by hand because iconv writes none for UTF-16LE and UTF-16BE. In
  // UTF-16, 40000 characters put the tag 80000 bytes into the file, or leave as many bytes behind
  // it.
  const LargeCase cases[] = {
      {"UTF-16 LE, 40,000 characters before the tag", "UTF-16LE", "UTF-16", "\xFF\xFE", 40000, 10},
      {"UTF-16 LE, 40,000 characters after the tag", "UTF-16LE", "UTF-16", "\xFF\xFE", 10, 40000},
      {"UTF-16 BE, 40,000 characters before and after", "UTF-16BE", "UTF-16", "\xFE\xFF", 40000,
       40000},
      {"UTF-8, 100 KB", "", "UTF-8", "", 25000, 25000},
      {"UTF-16 LE, 100 KB", "UTF-16LE", "UTF-16", "\xFF\xFE", 25000, 25000},
      {"UTF-16 BE, 100 KB", "UTF-16BE", "UTF-16", "\xFE\xFF", 25000, 25000},
      {"windows-1251, 100 KB", "WINDOWS-1251", "windows-1251", "", 50000, 50000},
  };
  OrderStore store(orders);
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the whole file around the given attributes, so the input and the expected result
    // differ in nothing but the two values.
    auto file = [&](const char* state) {
      return c.mark +
             Encoded(std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
                         "\"?>\r\n<QP6QueryResult Status=\"Ok\"><Note>" + Filler(c.before) +
                         "</Note>\r\n<Order guid=\"g\" " + state + "><Comment>" + Filler(c.after) +
                         "</Comment></Order></QP6QueryResult>\r\n",
                     c.encoding);
    };
    WriteText(orders / "large.xml", file("finished=\"0\" totalPieces=\"3\""));
    ASSERT_EQ(store.Void("large"), OrderStore::VoidResult::voided);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of many thousand
    // characters.
    EXPECT_TRUE(ReadText(orders / "large.xml") == file("finished=\"1\" totalPieces=\"0\""));
    EXPECT_EQ(store.Void("large"), OrderStore::VoidResult::closed);
  }
}

// "v<i>", appended piece by piece: GCC 12 at -O2 and above warns falsely (-Wrestrict) about
// the temporaries of "v" + std::to_string(i).
std::string CopyId(int i) {
  std::string id = "v";
  id += std::to_string(i);
  return id;
}

// Readers running beside voids of the same orders always get a whole document.
TEST_F(OrderStoreTest, ConcurrentReadsSeeWholeOrdersWhileOthersAreVoided) {
  constexpr int kOrders = 16;
  // Sixteen copies of one open order, so that every copy can be voided exactly once.
  for (int i = 0; i < kOrders; ++i)
    fs::copy_file(orders / "1002.xml", orders / (CopyId(i) + ".xml"));
  OrderStore store(orders);
  std::atomic<bool> voiding{true};
  std::atomic<int> broken{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&] {
      // The readers go round all the orders until the flag falls, which keeps reads running for as
      // long as orders are being replaced.
      while (voiding) {
        for (int i = 0; i < kOrders; ++i) {
          try {
            hostsim::ParseXml(*store.Read(CopyId(i)));
          } catch (...) {
            // Anything thrown counts as a broken read. Left uncaught in a thread, it would end the
            // whole test program.
            ++broken;
          }
        }
      }
    });
  }
  std::vector<std::thread> voiders;
  std::atomic<int> voided{0};
  for (int v = 0; v < 4; ++v) {
    // All four threads try every order, which makes 64 calls for 16 orders. Exactly 16 may answer
    // voided; two threads that both saw an order open would push the count higher.
    voiders.emplace_back([&] {
      for (int i = 0; i < kOrders; ++i) {
        if (store.Void(CopyId(i)) == OrderStore::VoidResult::voided) ++voided;
      }
    });
  }
  // The voiders are joined first and the flag is cleared after that. Joining the readers before
  // clearing it would wait forever, as their loop ends on nothing else.
  for (auto& t : voiders) t.join();
  voiding = false;
  for (auto& t : readers) t.join();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_EQ(voided.load(), kOrders) << "each order is voided exactly once";
}

TEST_F(OrderStoreTest, CheckAllNamesTheFileThatIsNotAnAnswer) {
  // The root element is never closed, so the file is not well-formed XML.
  WriteText(orders / "broken.xml", "<QP6QueryResult>");
  OrderStore store(orders);
  try {
    store.CheckAll();
    FAIL() << "a broken order file was accepted";
  } catch (const hostsim::Failure& f) {
    EXPECT_EQ(f.code(), hostsim::Exit::orders);
    EXPECT_NE(std::string(f.what()).find("broken.xml"), std::string::npos) << f.what();
  }
}

// A store failure reaches the module as its error text, and through it an HTTP client: it
// names the file once, as the order folder names it, and never by the server's path.
TEST_F(OrderStoreTest, AVoidThatCannotBeWrittenNamesTheFileOnceAndNotItsFolder) {
  OrderStore store(orders);
  try {
    // The limit lives only inside the try block. Unwinding lifts it before the handler runs, so
    // the checks that follow work without it.
    const testsupport::FileSizeLimit full(1);
    store.Void("1001");
    ADD_FAILURE() << "the void was written past the limit";
  } catch (const hostsim::Failure& f) {
    EXPECT_EQ(f.code(), hostsim::Exit::orders);
    // Compares the whole message, which is what shows that no folder is in it and that the name
    // comes once. The last part is the system's own text for EFBIG.
    EXPECT_EQ(std::string(f.what()), "order file 1001.xml: cannot replace it: File too large");
  }
  // The failed write must leave the old order complete, so the file is compared with the sample it
  // was copied from.
  EXPECT_EQ(ReadText(orders / "1001.xml"), ReadText(E2E_SAMPLE_ORDERS "/1001.xml"));
}

// The commands as the module sends them, answered from the store.
TEST_F(OrderStoreTest, CommandsAreAnsweredFromTheStore) {
  OrderStore store(orders);
  hostsim::ScriptHost host;
  std::vector<std::string> notes;
  hostsim::StoreXml xml(host, store, [&](const std::string& n) { notes.push_back(n); });
  // Builds a command around an id. GetOrder goes under the element QP6CMD and the other commands
  // under QP6Command, so both roots are covered.
  auto command = [](const std::string& cmd, const std::string& id) {
    const std::string root = cmd == "GetOrder" ? "QP6CMD" : "QP6Command";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><QP6Query><" + root + " CMD=\"" + cmd +
           "\"><Order><ExternalProps> <Prop name=\"101\" value=\"" + hostsim::EscapeAttribute(id) +
           "\"/></ExternalProps></Order></" + root + "></QP6Query>";
  };
  // This id holds characters that XML escapes. The command carries them as entities, and the store
  // has to look for the file under the plain characters.
  WriteText(orders / "a&b\"c.xml", ReadText(orders / "1002.xml"));

  EXPECT_EQ(xml.Answer(command("GetOrder", "1001")), ReadText(orders / "1001.xml"));
  EXPECT_EQ(xml.Answer(command("GetOrder", "a&b\"c")), ReadText(orders / "1002.xml"));
  EXPECT_EQ(xml.Answer(command("GetOrder", "4711")), hostsim::ErrorAnswer("Order not found", 2203));
  EXPECT_EQ(xml.Answer(command("VoidOrder", "1001")), hostsim::OkAnswer());
  // Holds after two reads, a miss and a void, so only the void leaves a note.
  EXPECT_EQ(notes, std::vector<std::string>{"order 1001 voided"});
  // An unknown command and a broken one are both answered with an error text instead of an
  // exception.
  EXPECT_NE(xml.Answer(command("Unknown", "1001")).find("QP6ErrorN=\"1\""), std::string::npos);
  EXPECT_NE(xml.Answer("<QP6Query>").find("Cannot read the command"), std::string::npos);

  // Through the slot, the answer lands in a host buffer of the application object.
  const std::string request = command("GetOrder", "1003");
  // Starts out null and is filled in by the call, which passes the answer back as a handle to a
  // buffer of the host.
  void* handle = nullptr;
  xml.ProcessXMLCommand(0, request.c_str(), static_cast<std::int32_t>(request.size()), &handle);
  EXPECT_EQ(host.BufferBytes(handle), ReadText(orders / "1003.xml"));
  // Setting the size to 0 releases the buffer, so the bytes are compared before this and the count
  // of live buffers after it.
  host.SetBufferSize(&handle, 0);
  EXPECT_EQ(host.LiveBuffers(), 0u);
}

}  // namespace
}  // namespace e2e
