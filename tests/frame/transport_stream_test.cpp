// TTransportStream over a host stream that records every call: the adapter passes everything
// through, narrows 64-bit sizes and offsets, and finds size and position by seeks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MemoryStream.h"
#include "frame/stdtypes.h"

namespace {

using Calls = std::vector<std::string>;

// Puts a TTransportStream on top of a memory stream and compares the adapter's results with the
// calls that reached the stream. Reads, writes and seeks pass straight through, while size and
// position are worked out from seeks. The 64-bit calls must fit into 32 bits before anything is
// sent on. In the recorded seeks the second number is the origin: 0 for the beginning, 1 for the
// current position and 2 for the end.
TEST(TransportStream, HoldsItsOwnReferenceToTheHostStream) {
  hostsim::MemoryStream stream;
  {
    frame::TTransportStream adapter(&stream);
    EXPECT_EQ(stream.refs.Value(), 2);
  }
  EXPECT_EQ(stream.refs.Value(), 1);
  EXPECT_TRUE(stream.Calls().empty());
}

TEST(TransportStream, PassesReadsAndWritesThroughUnchanged) {
  hostsim::MemoryStream stream("abcdef");
  frame::TTransportStream adapter(&stream);

  char buffer[4] = {};
  EXPECT_EQ(adapter.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // The first read left the position at 4, so XYZ replaces "ef" and adds one byte, giving
  // "abcdXYZ". The position is then at the end, and the next read returns 0.
  EXPECT_EQ(adapter.Write("XYZ", 3), 3);
  EXPECT_EQ(adapter.Write("", 0), 0);  // an empty write still reaches the host
  EXPECT_EQ(adapter.Read(buffer, 4), 0);

  EXPECT_EQ(stream.Bytes(), "abcdXYZ");
  EXPECT_EQ(stream.Calls(), (Calls{"Read(4)", "Write(3)", "Write(0)", "Read(4)"}));
}

TEST(TransportStream, SizeIsThreeSeeksThatRestoreThePosition) {
  hostsim::MemoryStream stream("0123456789");
  frame::TTransportStream adapter(&stream);
  adapter.Seek(3, frame::soBeginning);

  // The seek by 0 from the current position returns 3, the one to the end returns 10, and the last
  // goes back to 3. The first entry in the list is the test's own seek.
  EXPECT_EQ(adapter.Size(), 10);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(stream.Calls(), (Calls{"Seek(3,0)", "Seek(0,1)", "Seek(0,2)", "Seek(3,0)"}));
}

TEST(TransportStream, PositionIsASeekOfZeroFromTheCurrentPosition) {
  hostsim::MemoryStream stream("0123456789");
  frame::TTransportStream adapter(&stream);
  adapter.SetPosition(6);

  EXPECT_EQ(adapter.Position(), 6);
  EXPECT_EQ(stream.Calls(), (Calls{"Seek(6,0)", "Seek(0,1)"}));
}

TEST(TransportStream, SixtyFourBitCallsInRangeReachTheHostNarrowed) {
  hostsim::MemoryStream stream("0123456789");
  frame::TTransportStream adapter(&stream);

  adapter.SetSize64(0);
  // Both ends of the 32-bit range are still allowed. Together with the next test this fixes the
  // limit to the exact value.
  EXPECT_EQ(adapter.Seek64(std::numeric_limits<std::int32_t>::max(), frame::soBeginning),
            std::numeric_limits<std::int32_t>::max());
  adapter.Seek64(std::numeric_limits<std::int32_t>::min(), frame::soCurrent);

  EXPECT_EQ(stream.Bytes(), "");
  EXPECT_EQ(stream.Calls(), (Calls{"SetSize(0)", "Seek(2147483647,0)", "Seek(-2147483648,1)"}));
}

TEST(TransportStream, SixtyFourBitValuesOutsideInt32AreRangeErrorsThatCallNothing) {
  hostsim::MemoryStream stream("0123456789");
  frame::TTransportStream adapter(&stream);
  // Widened to 64 bits before adding 1, since the sum would overflow in 32 bits.
  const std::int64_t above = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  const std::int64_t below = std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;

  EXPECT_THROW(adapter.Seek64(above, frame::soBeginning), frame::ERangeError);
  EXPECT_THROW(adapter.Seek64(below, frame::soCurrent), frame::ERangeError);
  EXPECT_THROW(adapter.SetSize64(above), frame::ERangeError);
  // The low 32 bits of this value are all zero, as are those of 1 << 40 below. A plain cast would
  // turn them into size 0 and position 0, emptying or rewinding the stream without an error.
  EXPECT_THROW(adapter.SetSize64(std::numeric_limits<std::int64_t>::min()), frame::ERangeError);
  EXPECT_THROW(adapter.SetPosition(std::int64_t{1} << 40), frame::ERangeError);

  EXPECT_TRUE(stream.Calls().empty());
  EXPECT_EQ(stream.Bytes(), "0123456789");
}

TEST(TransportStream, AHostStreamFailureReachesTheCaller) {
  hostsim::MemoryStream stream;
  frame::TTransportStream adapter(&stream);
  stream.FailWith("disk gone");
  EXPECT_THROW(adapter.Write("x", 1), std::runtime_error);
}

}  // namespace
