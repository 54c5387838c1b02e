// The idle rule on a host that logs what the platform asks of it: polls that find nothing new
// present the frame and then block; activity or a new event between polls keeps them going; and
// a busy program gets at most one present per 16 ms.
#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/runtime.h"

namespace {

// Logs "p" for a present and "W" for a blocking wait; a non-blocking pump can be told to bring
// a key once.
class LoggingHost : public Host {
 public:
  std::string Log;
  std::uint64_t Now = 1000;
  bool KeyOnNextPump = false;
  bool ClickOnNextPump = false;

  void Pump(bool Wait) override {
    if (Wait) Log += "W";
    if (!Wait && KeyOnNextPump) {
      KeyOnNextPump = false;
      PostKey('k', false);
    }
    if (!Wait && ClickOnNextPump) {
      // Press and release in one batch, as a tap on a touchpad comes.
      ClickOnNextPump = false;
      PostMouseButtons(1);
      PostMouseButtons(0);
    }
  }
  void Present() override {
    Log += "p";
    TakeChangedRects();
  }
  std::uint64_t Milliseconds() override { return Now; }
  std::uint32_t TimeOfDayCentiseconds() override { return 0; }
  void WarpPointer(int /*X*/, int /*Y*/) override {}
};

class IdleRuleTest : public ::testing::Test {
 protected:
  LoggingHost TheHost;
  void SetUp() override {
    ResetMouseDriverState();
    ClearKeyBuffer();
    TakeChangedRects();
    UseHost(&TheHost);
  }
  void TearDown() override {
    UseHost(nullptr);
    ClearKeyBuffer();
    TakeChangedRects();
  }
};

TEST_F(IdleRuleTest, PollsBlockAfterFourThatFoundNothingNew) {
  // P a poll; k a poll whose pump brings a key; between polls: A activity (drawing, a shown
  // pointer), K a posted key, M a pointer move, S a "move" to where the pointer already is,
  // B a button change. Expected: the numbers of the polls that blocked.
  struct Case {
    std::string Events;
    std::vector<int> Blocked;
  };
  const Case Cases[] = {
      {"PPP", {}},           {"PPPP", {4}},  // two idle passes of the menu loop
      {"PPPPPPPPP", {4, 8}}, {"PPPAPPP", {}}, {"PPPAPPPP", {7}}, {"PPPKPPP", {}}, {"PPPkPPP", {}},
      {"PPPMPPP", {}},       {"PPPBPPP", {}}, {"PPPSP", {4}},  // nothing changed, so nothing new
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Events);
    UseHost(&TheHost);
    ResetMouseDriverState();
    ClearKeyBuffer();
    std::vector<int> Blocked;
    int Polls = 0;
    int Moves = 0;
    for (const char Event : C.Events) {
      switch (Event) {
        case 'k':
          TheHost.KeyOnNextPump = true;
          [[fallthrough]];
        case 'P': {
          const std::size_t Before = TheHost.Log.size();
          PollHost();
          ++Polls;
          if (TheHost.Log.find('W', Before) != std::string::npos) Blocked.push_back(Polls);
          break;
        }
        case 'A':
          NoteActivity();
          break;
        case 'K':
          PostKey('x', false);
          break;
        case 'M':
          PostMouseMotion(10 + ++Moves, 20);
          break;
        case 'S':
          PostMouseMotion(MouseDriver().X, MouseDriver().Y);
          break;
        case 'B':
          PostMouseButtons(MouseDriver().Buttons == 0 ? 1 : 0);
          break;
      }
    }
    EXPECT_EQ(Blocked, C.Blocked);
  }
}

TEST_F(IdleRuleTest, TheMenuLoopsPollsOfMouseAndKeyboardBlockOnTheSecondIdlePass) {
  for (int Pass = 1; Pass <= 2; ++Pass) {
    SCOPED_TRACE("pass " + std::to_string(Pass));
    EXPECT_EQ(TheHost.Log, "");
    std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
    MouseDriverCall(AX, BX, CX, DX);
    EXPECT_FALSE(KeyPressed());
  }
  EXPECT_EQ(TheHost.Log, "W");
}

TEST_F(IdleRuleTest, AClickThatArrivesInTheKeyboardPollIsReadByTheNextMousePoll) {
  // The menu loop reads the mouse, then asks for a key; both polls take the host's events.
  std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  TheHost.ClickOnNextPump = true;
  EXPECT_FALSE(KeyPressed());
  AX = 3;
  MouseDriverCall(AX, BX, CX, DX);
  EXPECT_EQ(BX, 1) << "the click was lost between two passes";
  AX = 3;
  MouseDriverCall(AX, BX, CX, DX);
  EXPECT_EQ(BX, 0);
}

TEST_F(IdleRuleTest, AskingForAKeyNeverBlocksWhileOneWaits) {
  // A loop that reads only the mouse (waiting for the buttons to come up) leaves a key unread;
  // however many polls it made, the next question for a key finds it at once. The pending
  // second byte of an extended key counts as a waiting key too.
  for (const bool Extended : {false, true}) {
    for (int Polls = 0; Polls <= 8; ++Polls) {
      SCOPED_TRACE(std::string(Extended ? "second byte of Up" : "plain key") + " after " +
                   std::to_string(Polls) + " mouse polls");
      ClearKeyBuffer();
      PostKey(Extended ? ScanCode::Up : 'k', Extended);
      if (Extended) {
        ASSERT_EQ(ReadKey(), 0);
      }
      for (int I = 0; I < Polls; ++I) {
        std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
        MouseDriverCall(AX, BX, CX, DX);
      }
      const std::size_t Before = TheHost.Log.size();
      EXPECT_TRUE(KeyPressed());
      EXPECT_EQ(TheHost.Log.find('W', Before), std::string::npos);
      EXPECT_EQ(ReadKey(), Extended ? 72 : 'k');
    }
  }
}

TEST_F(IdleRuleTest, AChangedFrameIsPresentedBeforeTheWait) {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
  PutPixel(1, 1, 9);
  TheHost.Log.clear();
  TheHost.Now += 1;  // within 16 ms of nothing: the first present is never held back
  for (int I = 0; I < 4; ++I) PollHost();
  EXPECT_EQ(TheHost.Log, "pW");
  // Nothing drawn since: the next wait presents nothing.
  for (int I = 0; I < 4; ++I) PollHost();
  EXPECT_EQ(TheHost.Log, "pWW");
  CloseGraph();
}

TEST_F(IdleRuleTest, ABusyProgramIsPresentedAtMostOncePer16Ms) {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
  TheHost.Log.clear();
  // Draw between polls, as the program does while it opens cells.
  const struct {
    std::uint64_t Now;
    bool Draw;
    const char* Log;
  } Steps[] = {
      {1000, true, "p"},                         // the first present is due at once
      {1010, true, "p"},                         // 10 ms later: held back
      {1015, true, "p"},                         //
      {1016, true, "pp"},                        // 16 ms after the last one
      {1020, false, "pp"}, {1040, false, "pp"},  // due, but nothing changed
      {1041, true, "ppp"},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE("at " + std::to_string(S.Now) + " ms");
    TheHost.Now = S.Now;
    if (S.Draw) PutPixel(3, 3, static_cast<int>(S.Now % 16));
    NoteActivity();
    PollHost();
    EXPECT_EQ(TheHost.Log, S.Log);
  }
  // A forced present ignores the interval but still needs a change.
  PresentIfChanged(true);
  EXPECT_EQ(TheHost.Log, "ppp");
  PutPixel(4, 4, 1);
  PresentIfChanged(true);
  EXPECT_EQ(TheHost.Log, "pppp");
  CloseGraph();
}

TEST(NoHostTest, PollsAndPresentsDoNothingAndAWaitForAKeyEndsTheProgram) {
  UseHost(nullptr);
  ClearKeyBuffer();
  for (int I = 0; I < 10; ++I) PollHost();
  PresentIfChanged(true);
  EXPECT_FALSE(KeyPressed());
  try {
    ReadKey();
    ADD_FAILURE() << "ReadKey returned without a host";
  } catch (const ProgramExit& Exit) {
    EXPECT_EQ(Exit.Code, 0);
  }
}

}  // namespace
