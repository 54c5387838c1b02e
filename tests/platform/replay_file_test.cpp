// The replay file: every kind of event written and read back, with LF or CR LF; what the reader
// refuses, with the line it names; and the recorder and the player around the text-file layer.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"
#include "platform/mousedriver.h"
#include "platform/playback.h"
#include "platform/recording.h"
#include "platform/replay.h"
#include "platform/textfile.h"
#include "support/scratch_folder.h"

namespace {

// A replay of one of each event; the file's bytes hold every kind of byte the escape knows.
const std::string EveryEvent =
    "vordelimus-replay 1\n"
    "program 0.1\n"
    "seed 424242\n"
    "level 2\n"
    "recording whole\n"
    "start 0\n"
    "0 seed 424242\n"
    "0 clock 1000\n"
    "3 poll 4\n"
    "3 wait 1\n"
    "5 move 639 479\n"
    "5 buttons 3\n"
    "5 key 130\n"
    "5 xkey 72\n"
    "9 file =toplist.dat =12%0D%0A%25%20x%1A%FF\n"
    "9 file =toplist.dat =\n"
    "10 present\n"
    "10 move 0 0\n"
    "11 warp\n"
    "11 graphics\n"
    "11 move 1 2\n"
    "12 wait 2\n"
    "12 exit 0\n"
    "end\n";

std::string WithCrLf(const std::string& Text) {
  std::string Out;
  for (const char Ch : Text) {
    if (Ch == '\n') Out.push_back('\r');
    Out.push_back(Ch);
  }
  return Out;
}

TEST(ReplayFileTest, EveryEventReadsBackAsWritten) {
  for (const std::string& Text :
       {EveryEvent, WithCrLf(EveryEvent), EveryEvent.substr(0, EveryEvent.size() - 1)}) {
    ReplayLog Log;
    const ReplayParse Parsed = ParseReplay(Text, Log);
    ASSERT_TRUE(Parsed.Ok) << Parsed.Error;
    EXPECT_EQ(WriteReplay(Log), EveryEvent);
    EXPECT_EQ(Log.ProgramVersion, "0.1");
    EXPECT_EQ(Log.Level, 2);
    ASSERT_EQ(Log.Events.size(), 17u);
    EXPECT_EQ(Log.Start, 0u);
    EXPECT_EQ(Log.Lines.front(), 7u);
    const ReplayEvent& File = Log.Events[8];
    EXPECT_EQ(File.FileName(), "toplist.dat");
    EXPECT_EQ(File.FileBytes(), std::string("12\r\n% x\x1A\xFF"));
    EXPECT_EQ(Log.Events[4].A, 639u);
    EXPECT_EQ(Log.Events[4].B, 479u);
  }
}

// A replay may be shown from any of its events, or from its end (nothing shown at all).
TEST(ReplayFileTest, TheStartReadsBackAsWritten) {
  for (const std::size_t Start : {1u, 9u, 17u}) {
    std::string Text = EveryEvent;
    Text.replace(Text.find("start 0"), 7, "start " + std::to_string(Start));
    ReplayLog Log;
    const ReplayParse Parsed = ParseReplay(Text, Log);
    ASSERT_TRUE(Parsed.Ok) << Parsed.Error;
    EXPECT_EQ(Log.Start, Start);
    EXPECT_EQ(WriteReplay(Log), Text);
  }
}

TEST(ReplayFileTest, AnythingElseIsRefusedWithItsLine) {
  const std::string Head =
      "vordelimus-replay 1\nprogram 0.1\nseed 7\nlevel 1\nrecording whole\nstart 0\n0 seed 7\n";
  struct Case {
    std::string Text;
    std::string Error;  // how the message begins
  };
  const std::vector<Case> Cases = {
      {"", "line 1: not a replay"},
      {"vordelimus-replay 2\n", "line 1: not a replay"},
      {"vordelimus-replay 1\nprogram \n", "line 2: expected \"program\""},
      {"vordelimus-replay 1\nprogram 0 1\n", "line 2: expected \"program\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed -1\n", "line 3: expected \"seed\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 4294967296\n", "line 3: expected \"seed\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 4\n", "line 4: expected \"level\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording some\n", "line 5:"},
      {Head, "line 8: the file ends before \"end\""},
      {Head + "end\n0 clock 1\n", "line 9: nothing may follow"},
      {Head + "\nend\n", "line 8: an event is"},
      {Head + "1 jump 2\nend\n", "line 8: no event is called \"jump\""},
      {Head + "5 clock 1\n4 clock 1\nend\n", "line 9: the milliseconds go back"},
      {Head + "05 clock 1\nend\n", "line 8: the milliseconds"},
      {Head + "5  clock 1\nend\n", "line 8: no event is called"},
      {Head + "5 clock 1 \nend\n", "line 8: \"clock\" takes 1 value"},
      {Head + "5 clock 18446744073709551616\nend\n", "line 8: \"clock\" takes a number"},
      {Head + "5 poll 0\nend\n", "line 8: \"poll\" takes a number from 1"},
      {Head + "5 move 640 0\nend\n", "line 8: \"move\" takes a number"},
      {Head + "5 move 0 480\nend\n", "line 8: \"move\" takes x"},
      {Head + "5 move 1\nend\n", "line 8: \"move\" takes 2 values"},
      {Head + "5 present 1\nend\n", "line 8: \"present\" takes no value"},
      {Head + "5 buttons 8\nend\n", "line 8:"},
      {Head + "5 key 256\nend\n", "line 8:"},
      {Head + "5 file =a =%4\nend\n", "line 8: a file's chunk"},
      {Head + "5 file =a =%4a\nend\n", "line 8: a file's chunk"},
      {Head + "5 file =a =%41\nend\n", "line 8: a file's chunk"},
      {Head + "5 file =a =\xC3\xA1\nend\n", "line 8: a file's chunk"},
      {Head + "5 file = =x\nend\n", "line 8: a file's name"},
      {Head + "5 file =a%2Fb =x\nend\n", "line 8: a file's name"},
      {Head + "5 file a =x\nend\n", "line 8: a file's name"},
      {Head + "5 file =a =" + std::string(4097, 'x') + "\nend\n", "line 8: a file's chunk"},
      {Head + "5 file =a =" + std::string(ReplayMaxLine, 'x') + "\nend\n", "line 8: the line is"},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording whole\n0 seed 0\n",
       "line 6: expected \"start\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording whole\nstart 01\n",
       "line 6: expected \"start\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording whole\nstart -1\n",
       "line 6: expected \"start\""},
      {"vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording whole\nstart 3\n"
       "0 seed 0\n0 clock 1\nend\n",
       "line 6: the replay starts at event 3 but has only 2"},
      {"vordelimus-replay 1\nprogram 0.1\nseed 7\nlevel 1\nrecording whole\nstart 0\n"
       "0 seed 8\nend\n",
       "line 7: the first seed is not the header's"},
      {"vordelimus-replay 1\nprogram 0.1\nseed 7\nlevel 1\nrecording whole\nstart 0\nend\n",
       "line 3: the header's seed"},
      {Head + std::string(ReplayMaxBytes, 'x'), "line 1: the file is larger"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 200));
    ReplayLog Log;
    const ReplayParse Parsed = ParseReplay(C.Text, Log);
    EXPECT_FALSE(Parsed.Ok);
    EXPECT_EQ(Parsed.Error.substr(0, C.Error.size()), C.Error) << Parsed.Error;
  }
}

std::string ReadWholeFile(const std::string& Name) {
  TextFile F;
  OpenTextFile(F, Name);
  std::string Lines;
  for (int I = 0; I < 3; ++I) Lines += ReadTextLine(F) + "|";
  CloseTextFile(F);
  return Lines;
}

void WriteFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream(Name, std::ios::binary) << Bytes;
}

// The recorder takes the keys as they reach the buffer, the clock as read and a file's bytes;
// the player gives the program the same, the recorded bytes in place of what the disk holds now.
TEST(ReplayFileTest, ThePlayerServesWhatTheRecorderSaw) {
  ScratchFolder Folder{"replay"};
  WriteFile("table.txt", "12\r\nAnna\r\n");
  HeadlessHost Script;
  Script.Advance(40).Key('a').Idle().Idle();
  ReplayLog Log;
  {
    RecordingHost Recorder(Script, "0.1", 1);
    Recorder.Pump(false);
    Recorder.Pump(true);
    Recorder.Pump(false);
    Recorder.Pump(false);
    EXPECT_EQ(Recorder.Milliseconds(), 40u);
    EXPECT_EQ(ReadWholeFile("./table.txt"), "12|Anna||");
    Log = Recorder.Log();
  }
  ClearKeyBuffer();
  EXPECT_EQ(WriteReplay(Log),
            "vordelimus-replay 1\nprogram 0.1\nseed 0\nlevel 1\nrecording whole\nstart 0\n"
            "0 poll 1\n0 wait 1\n40 key 97\n40 poll 2\n40 clock 40\n"
            "40 file =table.txt =12%0D%0AAnna%0D%0A\n40 file =table.txt =\nend\n");

  WriteFile("table.txt", "99\r\nBence\r\nmore\r\n");
  ReplayHost Player(Log);
  Player.Pump(false);
  EXPECT_EQ(KeysWaiting(), 0);
  Player.Pump(true);
  EXPECT_EQ(KeysWaiting(), 1);
  EXPECT_EQ(ReadKey(), 'a');
  Player.Pump(false);
  Player.Pump(false);
  EXPECT_EQ(Player.Milliseconds(), 40u);
  EXPECT_EQ(ReadWholeFile("table.txt"), "12|Anna||");
  EXPECT_TRUE(Player.AtEnd());
  EXPECT_THROW(Player.Pump(true), ReplayEnded);

  // A program that reads another file, or another kind of reading, is found out at its line.
  ReplayLog Read;
  ASSERT_TRUE(ParseReplay(WriteReplay(Log), Read).Ok);
  ReplayHost Again(Read);
  try {
    Again.Pump(true);
    FAIL() << "a wait where the log has a poll";
  } catch (const ReplayMismatch& Mismatch) {
    EXPECT_EQ(Mismatch.Line, 7u);
    EXPECT_EQ(Mismatch.What,
              "the program reads a pump that waits where the replay has a pump "
              "that does not wait");
  }
  ReplayHost Third(Read);
  Third.Pump(false);
  Third.Pump(true);
  Third.Pump(false);
  Third.Pump(false);
  Third.Milliseconds();
  WriteFile("other.txt", "1\r\n");
  try {
    ReadWholeFile("other.txt");
    FAIL() << "another file's bytes";
  } catch (const ReplayMismatch& Mismatch) {
    EXPECT_EQ(Mismatch.Line, 12u);
  }
  ClearKeyBuffer();
}

// The window's host posts the pointer when a present or a warp finds the window laid out anew:
// such inputs come back in the same call of the player, and not at the pump before.
class RelayingHost : public HeadlessHost {
 public:
  void Present() override {
    HeadlessHost::Present();
    PostMouseMotion(100, 110);
  }
  void WarpPointer(int X, int Y) override {
    HeadlessHost::WarpPointer(X, Y);
    PostMouseMotion(X + 1, Y);
  }
};

TEST(ReplayFileTest, WhatAHostPostsOutsideAPumpComesBackInTheSameCall) {
  ResetMouseDriverState();
  RelayingHost Window;
  Window.Idle();
  ReplayLog Log;
  {
    RecordingHost Recorder(Window, "0.1", 1);
    Recorder.Pump(true);
    Recorder.Present();
    Recorder.WarpPointer(300, 200);
    Recorder.Pump(false);
    Log = Recorder.Log();
  }
  EXPECT_EQ(WriteReplay(Log).substr(71),
            "0 wait 1\n0 present\n0 move 100 110\n0 warp\n0 move 301 200\n"
            "0 poll 1\nend\n");
  ResetMouseDriverState();
  ReplayHost Player(Log);
  Player.Pump(true);
  EXPECT_EQ(MouseDriver().X, 320);
  Player.Present();
  EXPECT_EQ(MouseDriver().X, 100);
  EXPECT_EQ(MouseDriver().Y, 110);
  Player.WarpPointer(300, 200);
  EXPECT_EQ(MouseDriver().X, 301);
  Player.Pump(false);
  EXPECT_TRUE(Player.AtEnd());
  ResetMouseDriverState();
}

// A presenter that keeps the rectangles of each frame it is given, as a window paints them.
class PaintingHost : public HeadlessHost {
 public:
  void Present() override { Frames.push_back(TakeChangedRects()); }
  std::vector<std::vector<PixelRect>> Frames;
};

// The events before the start are served unseen: no frame and no warp reaches the presenter, and
// the first frame it gets from the start on is the whole screen, since it missed the ones before.
TEST(ReplayFileTest, NothingBeforeTheStartIsShown) {
  ReplayLog Log;
  ASSERT_TRUE(ParseReplay("vordelimus-replay 1\nprogram 0.1\nseed 5\nlevel 1\nrecording whole\n"
                          "start 2\n0 wait 1\n0 clock 0\n7 seed 5\n9 wait 1\nend\n",
                          Log)
                  .Ok);
  PaintingHost Screen;
  ReplayHost Player(Log, &Screen);
  EXPECT_EQ(Player.StartEvent(), 2u);
  const PixelRect Cell{10, 10, 25, 25};
  MarkChanged(Cell);
  Player.Present();
  Player.WarpPointer(50, 60);
  Player.Pump(true);
  EXPECT_TRUE(Player.BeforeStart());
  MarkChanged(Cell);
  Player.Present();
  EXPECT_TRUE(Screen.Frames.empty());
  EXPECT_EQ(Screen.LastWarpX(), -1) << "no warp before the start";

  // The start event is next: from here on the frames are shown.
  EXPECT_EQ(Player.Milliseconds(), 0u);
  EXPECT_FALSE(Player.BeforeStart());
  EXPECT_EQ(Player.TimeOfDayCentiseconds(), 5u);
  MarkChanged(Cell);
  Player.Present();
  Player.WarpPointer(70, 80);
  MarkChanged(Cell);
  Player.Present();
  ASSERT_EQ(Screen.Frames.size(), 2u);
  ASSERT_EQ(Screen.Frames[0].size(), 1u);
  EXPECT_EQ(Screen.Frames[0][0].X1, 0);
  EXPECT_EQ(Screen.Frames[0][0].Y1, 0);
  EXPECT_EQ(Screen.Frames[0][0].X2, ScreenWidth - 1);
  EXPECT_EQ(Screen.Frames[0][0].Y2, ScreenHeight - 1);
  ASSERT_EQ(Screen.Frames[1].size(), 1u);
  EXPECT_EQ(Screen.Frames[1][0].X2, Cell.X2) << "then only what changed";
  EXPECT_EQ(Screen.LastWarpX(), 70);
  TakeChangedRects();
}

}  // namespace
