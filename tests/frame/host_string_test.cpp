// Host string handles: texts handed to the host as UTF-8 (or 8-bit bytes as they are) in
// host-owned buffers, and read back from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostedFrame.h"
#include "frame/intfcom.h"

namespace {

using frame::tInterfaceCommon;

// Passes texts through one host string handle in both directions and checks the buffer's bytes,
// the handle and the host calls. The setters size a host buffer and copy into it, and the getter
// decodes without changing the handle. TearDown releases the buffer, so a test may leave it
// filled, and then checks that no other one is alive.
class HostString : public frametest::HostedFrame {
 protected:
  void TearDown() override {
    host.SetBufferSize(&handle, 0);
    EXPECT_EQ(host.LiveBuffers(), 0u);
    HostedFrame::TearDown();
  }
  void* handle = nullptr;
};

TEST_F(HostString, EmptyTextMakesNoHostCallAndKeepsTheBuffer) {
  host.SetBuffer(&handle, "kept");
  void* const before = handle;
  // Forgets the calls made by the preparation, so the list shows only what the two setters did.
  host.ClearCalls();

  tInterfaceCommon::SetHostString(handle, u"");
  tInterfaceCommon::SetHostStringFromAnsiString(handle, "");

  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(handle, before);
  EXPECT_EQ(host.BufferBytes(handle), "kept");
}

TEST_F(HostString, TextIsSizedAndCopiedAsUtf8) {
  tInterfaceCommon::SetHostString(handle, u"Ж");
  EXPECT_EQ(host.BufferBytes(handle), "\xD0\x96") << "one Cyrillic letter, a 2-byte buffer";
  EXPECT_EQ(host.Calls(), std::vector<std::string>{"SetBufferSize 2"});

  // A handle that already names a buffer is resized, not leaked.
  tInterfaceCommon::SetHostString(handle, u"longer text");
  EXPECT_EQ(host.BufferBytes(handle), "longer text");
  // The second text needs 11 bytes instead of 2, and still the count stays at one allocation: the
  // same handle was resized.
  EXPECT_EQ(host.BuffersAllocated(), 1);
}

TEST_F(HostString, AnsiTextGoesAsItsBytes) {
  // A lone E9 is not valid UTF-8. Converting the text would turn it into two bytes, so an
  // unchanged byte shows that no conversion took place.
  tInterfaceCommon::SetHostStringFromAnsiString(handle, "caf\xE9");
  EXPECT_EQ(host.BufferBytes(handle), "caf\xE9");
}

TEST_F(HostString, ReadingDecodesUtf8AndLeavesTheHandle) {
  EXPECT_EQ(tInterfaceCommon::GetHostString(nullptr), u"") << "a null handle is an empty buffer";

  host.SetBuffer(&handle, "\xD0\x96\xD1\x83\xD0\xBA 1");
  void* const before = handle;
  EXPECT_EQ(tInterfaceCommon::GetHostString(handle), u"Жук 1");
  EXPECT_EQ(handle, before);
  EXPECT_EQ(host.BufferBytes(handle), "\xD0\x96\xD1\x83\xD0\xBA 1");
}

TEST_F(HostString, RoundTripThroughTheHostKeepsTheText) {
  const std::u16string text = u"Заказ № 12 & <ok>";
  tInterfaceCommon::SetHostString(handle, text);
  EXPECT_EQ(tInterfaceCommon::GetHostString(handle), text);
}

}  // namespace
