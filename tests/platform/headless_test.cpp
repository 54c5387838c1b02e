// The headless host: the order in which a wait takes the script's steps, how a run ends, what
// a run resets, the fixed seed, the runtime's error report and the PNG of the screen.
//
// To look at a failing screen, call SaveFramePng("/tmp/frame.png") in a Then() step or after
// RunHeadless returns; it writes the picture as displayed (colour 0 as the background entry).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/runtime.h"

namespace {

// What the program sees after each of its waits, written as text.
std::string Seen() {
  const MouseDriverState& M = MouseDriver();
  return std::to_string(M.X) + "," + std::to_string(M.Y) + " b" + std::to_string(M.Buttons) + " k" +
         std::to_string(KeysWaiting()) + " t" + std::to_string(SteadyMilliseconds());
}

TEST(HeadlessHostTest, AWaitRunsTheChecksAndClockMovesAtTheHeadAndThenOneInputStep) {
  HeadlessHost H;
  std::vector<std::string> Log;
  H.Then([&] { Log.push_back("check 1: " + Seen()); })
      .Move(5, 6)
      .Advance(100)
      .Then([&] { Log.push_back("check 2: " + Seen()); })
      .Advance(20)
      .Key('k')
      .Idle()
      .Text("abc")
      .Then([&] { Log.push_back("check 3: " + Seen()); });
  const HeadlessResult R = RunHeadless(H, [&] {
    for (;;) {
      CurrentHost().Pump(false);  // brings nothing: the script speaks only at waits
      CurrentHost().Pump(true);
      Log.push_back("wait " + std::to_string(H.Waits()) + ": " + Seen());
    }
    return 0;
  });
  const std::vector<std::string> Expected = {
      "check 1: 320,240 b0 k0 t0", "wait 1: 5,6 b0 k0 t0",   "check 2: 5,6 b0 k0 t100",
      "wait 2: 5,6 b0 k1 t120",    "wait 3: 5,6 b0 k1 t120", "wait 4: 5,6 b0 k4 t120",
      "check 3: 5,6 b0 k4 t120",
  };
  EXPECT_EQ(Log, Expected);
  EXPECT_TRUE(R.ScriptRanOut);
  EXPECT_EQ(H.Waits(), 5);  // the fifth found only a check and then nothing
  EXPECT_EQ(H.StepsLeft(), 0u);
}

TEST(HeadlessHostTest, TheClockMovesOnlyByTheScriptAndPast32Bits) {
  HeadlessHost H;
  std::vector<std::uint64_t> Seen;
  H.Then([&] { Seen.push_back(SteadyMilliseconds()); })
      .Advance(5'000'000'000)  // some 58 days
      .Advance(7)
      .Then([&] { Seen.push_back(SteadyMilliseconds()); });
  RunHeadless(H, [] {
    CurrentHost().Pump(true);
    return 0;
  });
  const std::vector<std::uint64_t> Expected = {0, 5'000'000'007};
  EXPECT_EQ(Seen, Expected);
}

TEST(HeadlessHostTest, AClickIsThreeWaits) {
  HeadlessHost H;
  H.Click(100, 50, 2);
  std::vector<std::string> Log;
  const HeadlessResult R = RunHeadless(H, [&] {
    for (;;) {
      CurrentHost().Pump(true);
      Log.push_back(Seen());
    }
    return 0;
  });
  const std::vector<std::string> Expected = {"100,50 b0 k0 t0", "100,50 b2 k0 t0",
                                             "100,50 b0 k0 t0"};
  EXPECT_EQ(Log, Expected);
  EXPECT_TRUE(R.ScriptRanOut);
}

TEST(HeadlessHostTest, TheRunEndsWithTheProgramsExitCode) {
  struct Case {
    const char* Name;
    int (*Program)();
    int ExitCode;
  };
  const Case Cases[] = {
      {"returns 0", [] { return 0; }, 0},
      {"returns 4", [] { return 4; }, 4},
      {"halts with 3", []() -> int { Halt(3); }, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HeadlessHost H;
    H.Key('x');  // never read
    const HeadlessResult R = RunHeadless(H, C.Program);
    EXPECT_EQ(R.ExitCode, C.ExitCode);
    EXPECT_FALSE(R.ScriptRanOut);
    EXPECT_EQ(H.StepsLeft(), 1u);
    EXPECT_FALSE(HasHost());
  }
}

TEST(HeadlessHostTest, AProgramStillWaitingWhenTheScriptEndsRunsOut) {
  HeadlessHost H;
  H.Key('a');
  std::string Read;
  const HeadlessResult R = RunHeadless(H, [&] {
    for (;;) Read.push_back(ReadKey());
    return 0;
  });
  EXPECT_TRUE(R.ScriptRanOut);
  EXPECT_EQ(Read, "a");
  EXPECT_FALSE(HasHost());
}

TEST(HeadlessHostTest, ARunStartsFromAMachineJustSwitchedOn) {
  HeadlessHost First;
  First.Move(7, 8).Text("xyz");
  RunHeadless(First, [] {
    std::uint16_t AX = 1, BX = 0, CX = 0, DX = 0;
    MouseDriverCall(AX, BX, CX, DX);  // pointer shown
    SetRandomSeed(99);
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    CurrentHost().Pump(true);
    CurrentHost().Pump(true);
    return 0;  // graphics still on, three keys unread
  });
  EXPECT_FALSE(GraphicsActive());

  HeadlessHost Second;
  RunHeadless(Second, [] {
    EXPECT_FALSE(GraphicsActive());
    EXPECT_EQ(KeysWaiting(), 0);
    EXPECT_EQ(MouseDriver().X, 320);
    EXPECT_EQ(MouseDriver().Y, 240);
    EXPECT_FALSE(MouseDriver().Visible());
    return 0;
  });
}

TEST(HeadlessHostTest, ThePictureStaysReadableAfterTheRun) {
  HeadlessHost H;
  RunHeadless(H, [] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    PutPixel(3, 4, 9);
    return 0;
  });
  EXPECT_FALSE(GraphicsActive());
  EXPECT_EQ(FramePixels()[4 * 640 + 3], 9);
}

std::vector<int> Draws(std::uint32_t TimeOfDay) {
  HeadlessHost H;
  H.SetTimeOfDay(TimeOfDay);
  std::vector<int> Out;
  RunHeadless(H, [&] {
    Randomize();
    for (int I = 0; I < 20; ++I) Out.push_back(Random(1000));
    return 0;
  });
  return Out;
}

TEST(HeadlessHostTest, TheFixedTimeOfDayMakesRandomRepeat) {
  EXPECT_EQ(Draws(123456), Draws(123456));
  EXPECT_NE(Draws(123456), Draws(123457));
}

TEST(RandomTest, StaysInRangeAndReachesEveryValue) {
  SetRandomSeed(1);
  for (const int Range : {-5, 0, 1}) {
    SCOPED_TRACE(Range);
    EXPECT_EQ(Random(Range), 0);
  }
  std::vector<int> Hits(29, 0);
  for (int I = 0; I < 29000; ++I) {
    const int Value = Random(29);
    ASSERT_GE(Value, 0);
    ASSERT_LT(Value, 29);
    ++Hits[static_cast<std::size_t>(Value)];
  }
  // About a thousand each; a generator stuck on part of the range falls far outside.
  for (int Value = 0; Value < 29; ++Value) {
    SCOPED_TRACE(Value);
    EXPECT_GT(Hits[static_cast<std::size_t>(Value)], 800);
    EXPECT_LT(Hits[static_cast<std::size_t>(Value)], 1200);
  }
}

TEST(RunErrorTest, LeavesGraphicsPrintsOneLineAndEndsWithTheCode) {
  HeadlessHost H;
  bool GraphicsOnAtReport = true;
  ::testing::internal::CaptureStderr();
  const HeadlessResult R = RunHeadless(H, [&]() -> int {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    try {
      RunError(DiskWriteError, "toplist.dat", "No space left on device");
    } catch (const ProgramExit&) {
      GraphicsOnAtReport = GraphicsActive();
      throw;
    }
  });
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Err, "Runtime error 101: toplist.dat: No space left on device\n");
  EXPECT_EQ(R.ExitCode, 101);
  EXPECT_FALSE(GraphicsOnAtReport);
}

TEST(SaveFramePngTest, WritesTheDisplayedColoursAsAStoredPng) {
  HeadlessHost H;
  RunHeadless(H, [] {
    int Driver = Detect, Mode = 0;
    InitGraph(Driver, Mode, "");
    SetBkColor(1);       // value 0 shows as blue
    PutPixel(1, 0, 14);  // yellow
    PutPixel(2, 0, 4);   // red
    return 0;
  });
  const std::string Path = ::testing::TempDir() + "frame_test.png";
  ASSERT_TRUE(SaveFramePng(Path));
  std::ifstream In(Path, std::ios::binary);
  const std::vector<unsigned char> File((std::istreambuf_iterator<char>(In)),
                                        std::istreambuf_iterator<char>());
  std::remove(Path.c_str());
  // Signature, IHDR of 13 bytes, one IDAT of 480 rows of 1 + 1920 bytes in 15 stored blocks
  // behind a 2-byte zlib header and before its 4-byte checksum, and IEND.
  ASSERT_EQ(File.size(), 8u + 25u + 12u + (2u + 15u * 5u + 922080u + 4u) + 12u);
  const std::vector<unsigned char> Head(File.begin(), File.begin() + 33);
  const std::vector<unsigned char> ExpectedHead = {
      0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n',                                // signature
      0,    0,    0,    13,  'I',  'H',  'D',  'R',  0, 0, 2, 0x80, 0, 0, 1, 0xE0,  // 640 x 480
      8,    2,    0,    0,   0,                                                     // 8-bit RGB
      0xBA, 0xB3, 0x4B, 0xB3};  // the chunk's CRC
  EXPECT_EQ(Head, ExpectedHead);
  // Row 0 starts after the IDAT header (8), the zlib header (2), the first block's header (5)
  // and the row's filter byte.
  const std::vector<unsigned char> Row0(File.begin() + 49, File.begin() + 58);
  const std::vector<unsigned char> ExpectedRow0 = {0x00, 0x00, 0xAA, 0xFF, 0xFF,
                                                   0x55, 0xAA, 0x00, 0x00};
  EXPECT_EQ(Row0, ExpectedRow0);
  const std::vector<unsigned char> Tail(File.end() - 12, File.end());
  const std::vector<unsigned char> ExpectedTail = {0,   0,   0,    0,    'I',  'E',
                                                   'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(Tail, ExpectedTail);
}

}  // namespace
