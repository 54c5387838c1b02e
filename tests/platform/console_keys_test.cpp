// The console's key buffer: fifteen keys as on the PC, an extended key in one slot that reads as
// 0 and then its scan code, and ReadKey waiting on the host when the buffer is empty.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"

namespace {

class KeyBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHost(nullptr);
    ClearKeyBuffer();
  }
  void TearDown() override { ClearKeyBuffer(); }
};

TEST_F(KeyBufferTest, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  const std::string Typed = "abcdefghijklmnop";  // sixteen keys, 'p' the one too many
  for (const char Ch : Typed) PostKey(static_cast<unsigned char>(Ch), false);
  EXPECT_EQ(KeysWaiting(), 15);
  std::string Read;
  while (KeyPressed()) Read.push_back(ReadKey());
  EXPECT_EQ(Read, "abcdefghijklmno");

  // Reading made room again.
  PostKey('q', false);
  EXPECT_EQ(KeysWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(KeyBufferTest, AnExtendedKeyTakesOneSlotAndReadsAsZeroThenItsScanCode) {
  for (int I = 0; I < 15; ++I) PostKey(ScanCode::Up, true);
  PostKey(ScanCode::Del, true);  // the sixteenth: dropped although it is only one key more
  PostKey('x', false);           // dropped as well
  EXPECT_EQ(KeysWaiting(), 15);
  for (int I = 0; I < 15; ++I) {
    SCOPED_TRACE("key " + std::to_string(I + 1));
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed());  // the scan code still waits
    EXPECT_EQ(ReadKey(), 72);
  }
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyBufferTest, ClearingForgetsAPendingScanCode) {
  PostKey(ScanCode::F10, true);
  PostKey('a', false);
  EXPECT_EQ(ReadKey(), 0);
  ClearKeyBuffer();
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(KeysWaiting(), 0);
  PostKey('b', false);
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(KeyBufferTest, ReadKeyOnAnEmptyBufferPresentsAndThenWaitsForTheKey) {
  HeadlessHost H;
  H.Then([&H] {
     EXPECT_EQ(H.Presents(), 1);  // the picture was shown before the wait began
     EXPECT_FALSE(FrameChanged());
   })
      .Move(100, 100)  // a wait that brings no key does not end ReadKey
      .Key('k');
  char Got = 0;
  const HeadlessResult R = RunHeadless(H, [&] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    PutPixel(5, 5, 14);
    Got = ReadKey();
    return 0;
  });
  EXPECT_FALSE(R.ScriptRanOut);
  EXPECT_EQ(Got, 'k');
  EXPECT_EQ(H.Waits(), 2);
  EXPECT_EQ(H.Presents(), 1);
  EXPECT_EQ(H.StepsLeft(), 0u);
}

}  // namespace
