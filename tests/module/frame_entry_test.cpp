// The six exports as the host calls them: INITDLL's record, the event options and the version
// gate of the two interface requests.
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "BoundaryHost.h"

namespace boundary {
namespace {

constexpr char kDescription[] = "Zolo interface for delivery (http server)";

// A record filled the way a host might leave it: every byte distinct from its neighbours.
tDLLInfo PatternedInfo() {
  tDLLInfo info;
  auto* bytes = reinterpret_cast<unsigned char*>(&info);
  // The cast keeps the low eight bits, giving 1, 8, 15 and so on; index 36 gives 253 and index 37
  // wraps to 4. As 7 is odd, a value comes back only after 256 bytes.
  for (std::size_t i = 0; i < sizeof info; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return info;
}

// Offsets as this build lays the record out (the 32-bit ones are asserted with the record).
bool InModuleField(std::size_t at) {
  // A half-open range: a field at offset 4 of size 4 covers bytes 4 to 7, and byte 8 is already
  // outside.
  const auto within = [at](std::size_t offset, std::size_t size) {
    return at >= offset && at < offset + size;
  };
  // Every byte outside these three fields counts as the host's, including any padding between
  // fields.
  return within(offsetof(tDLLInfo, DLLtype), sizeof(tDLLInfo::DLLtype)) ||
         within(offsetof(tDLLInfo, DLLVersion), sizeof(tDLLInfo::DLLVersion)) ||
         within(offsetof(tDLLInfo, Description), sizeof(tDLLInfo::Description));
}

using EntryTest = BoundaryTest;

class InitDllAccepts : public BoundaryTest, public ::testing::WithParamInterface<std::int32_t> {};

// Starts from a patterned record and keeps a copy, so that after the call both the three written
// fields and the untouched rest can be checked. The error cell starts at -5, a value that neither
// a success code of 0 nor the refusal code 114 could be mistaken for.
TEST_P(InitDllAccepts, WritesOnlyTypeVersionAndDescription) {
  const tDLLInfo before = PatternedInfo();
  tDLLInfo info = before;
  std::int32_t error = -5;
  EXPECT_EQ(module->INITDLL(0, 0, GetParam(), 0, &info, &error), qp6True);
  EXPECT_EQ(error, -5) << "the error code is written only on refusal";
  EXPECT_EQ(info.DLLtype, 3);
  EXPECT_EQ(info.DLLVersion, 13);
  const std::size_t n = std::strlen(kDescription);
  // Fatal on a mismatch, because the next line takes n characters from Chars. The text is compared
  // by its length and not by a terminating zero.
  ASSERT_EQ(info.Description.Length, n);
  EXPECT_EQ(std::string(info.Description.Chars, n), kDescription);

  const auto* was = reinterpret_cast<const unsigned char*>(&before);
  const auto* now = reinterpret_cast<const unsigned char*>(&info);
  for (std::size_t at = 0; at < sizeof info; ++at) {
    if (!InModuleField(at)) {
      EXPECT_EQ(now[at], was[at]) << "byte " << at << " of tDLLInfo changed";
    }
  }
}
// The parameter becomes part of the test name, giving Type0 and Type3. GoogleTest allows only
// letters, digits and underscores there, so a negative type would need another naming function.
INSTANTIATE_TEST_SUITE_P(Types, InitDllAccepts, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<std::int32_t>& row) {
                           return "Type" + std::to_string(row.param);
                         });

TEST_F(EntryTest, InitDllRefusesOtherTypesAndLeavesTheRecord) {
  // 1 and 2 lie between the accepted types 0 and 3; 4 and -1 lie just outside them.
  for (const std::int32_t type : {1, 2, 4, -1}) {
    const tDLLInfo before = PatternedInfo();
    tDLLInfo info = before;
    std::int32_t error = 0;
    EXPECT_EQ(module->INITDLL(0, 0, type, 0, &info, &error), qp6False) << "type " << type;
    EXPECT_EQ(error, 114) << "type " << type;
    // Compares the whole record, so even a description or version filled in before the refusal
    // would fail here.
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "type " << type;
  }
}

TEST_F(EntryTest, EventOptionsAreExactlyTheFourBytes) {
  // The cell is four bytes longer than the options. The 0xAA filling shows both an option byte
  // left unwritten and a write past the fourth byte.
  std::array<unsigned char, 8> cell;
  cell.fill(0xAA);
  module->QP6InterfaceServerEvents(0, reinterpret_cast<tInterfaceEventOptions*>(cell.data()));
  EXPECT_EQ(cell, (std::array<unsigned char, 8>{0, 0, 0, 1, 0xAA, 0xAA, 0xAA, 0xAA}));
  // Filled again, or the zeros left by the server call could pass for an answer of the client
  // call. The two answers differ only in the fourth byte: 1 for the server, 0 for the client.
  cell.fill(0xAA);
  module->QP6InterfaceClientEvents(0, reinterpret_cast<tInterfaceEventOptions*>(cell.data()));
  EXPECT_EQ(cell, (std::array<unsigned char, 8>{0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
}

// --- Version gate ----------------------------------------------------------------------------

struct GateCase {
  // One row of the gate table: offered is the interface version passed in, and code is the
  // expected return value. 0 means served, 3 an interface version that is too new, and 11 a
  // database version that is too low or missing.
  const char* name;
  std::int32_t offered;
  std::optional<std::int32_t> dbVersion;  // nullopt: the host has no such parameter
  std::int32_t code;
};
std::ostream& operator<<(std::ostream& out, const GateCase& c) {
  return out << "\"" << c.name << "\"";
}

class ServerGate : public BoundaryTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ServerGate, AnswersItsCode) {
  const GateCase& c = GetParam();
  // Erased first, so a row with nullopt really runs without the parameter, whatever the fixture
  // had set.
  host.intSysParams.erase("#SYS#CheckDBVersion");
  if (c.dbVersion) host.intSysParams["#SYS#CheckDBVersion"] = *c.dbVersion;
  // A cell the gate must leave as it was when it refuses.
  hostsim::MemoryStream sentinel;
  IQP6Unknown* cell = &sentinel;
  std::int32_t version = c.offered;

  const std::int32_t code = module->GetQP6ServerInterface(&version, &host, 7, &cell);
  EXPECT_EQ(code, c.code);
  // One reference is the test's own and one is the module's. The check stands before the branch on
  // code, so it holds for refusals too.
  EXPECT_EQ(host.refs.Value(), 2) << "the host application is kept until DONEDLL";
  if (code == 0) {
    EXPECT_EQ(version, c.offered);
    EXPECT_EQ(sentinel.refs.Value(), 0) << "a pointer found in the cell is released first";
    // Fatal, because the sentinel has already lost its only reference and the Release below must
    // go to the new object. That Release returns 0 when the caller held the sole reference.
    ASSERT_NE(cell, &sentinel);
    EXPECT_EQ(cell->Release(), 0);
    return;
  }
  EXPECT_EQ(cell, &sentinel);
  EXPECT_EQ(sentinel.refs.Value(), 1);
  // Only code 3 writes the version back, as the highest one accepted: 23 or 1000 becomes 22. After
  // code 11 the offered number stays.
  EXPECT_EQ(version, code == 3 ? 22 : c.offered);
  for (const std::string& call : host.Calls()) {
    EXPECT_EQ(call.find("ReadIntParam"), std::string::npos) << "an object was initialised";
    EXPECT_EQ(call.find("TestMode"), std::string::npos) << "an object was initialised";
  }
}

// 22 and 23 enclose the upper limit of the interface version, and lower ones down to 0 pass.
// Database versions 88 and 89 enclose the minimum. NewerBeforeDb fails both conditions and expects
// 3, which fixes the order of the two checks.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ServerGate,
    ::testing::Values(GateCase{"Offered23", 23, 89, 3}, GateCase{"Offered1000", 1000, 89, 3},
                      GateCase{"Offered22", 22, 89, 0}, GateCase{"Offered5", 5, 89, 0},
                      GateCase{"Offered0", 0, 89, 0}, GateCase{"Db88", 22, 88, 11},
                      GateCase{"Db90", 22, 90, 0}, GateCase{"DbMissing", 22, std::nullopt, 11},
                      GateCase{"NewerBeforeDb", 23, 88, 3}),
    CaseName<GateCase>);

TEST_F(EntryTest, GateReadsOnlyTheDatabaseVersionAndNothingAfterARefusal) {
  IQP6Unknown* cell = nullptr;
  host.intSysParams["#SYS#CheckDBVersion"] = 88;
  EXPECT_EQ(GetServer(7, &cell), 11);
  EXPECT_EQ(host.Calls(), std::vector<std::string>{"ReadIntSysParam 0 #SYS#CheckDBVersion"});
  // Cleared so that the empty list below speaks for the second request alone. The database version
  // is still 88, yet offering 23 must give 3 and not 11.
  host.ClearCalls();
  EXPECT_EQ(GetServer(7, &cell, 23), 3);
  EXPECT_TRUE(host.Calls().empty()) << "a newer interface version is refused before any read";
  EXPECT_EQ(cell, nullptr);
}

TEST_F(EntryTest, ClientGateHasNoDatabaseMinimum) {
  // A value for which the server gate would answer 11.
  host.intSysParams["#SYS#CheckDBVersion"] = 0;
  hostsim::MemoryStream sentinel;
  IQP6Unknown* cell = &sentinel;
  std::int32_t version = 22;
  const std::int32_t code = module->GetQP6ClientInterface(&version, &host, 7, &cell);
  EXPECT_NE(code, 11);
  // The delivery class serves no client interface: not served, the cell released and cleared,
  // and the object made for the attempt is gone again without having been initialised.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(sentinel.refs.Value(), 0);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(host.Calls().empty()) << host.Calls().front();
  version = 23;
  EXPECT_EQ(module->GetQP6ClientInterface(&version, &host, 7, &cell), 3);
  EXPECT_EQ(version, 22);
}

}  // namespace
}  // namespace boundary
