// Watching a replay at its pace (paced_playback.h): the won game of tests/main played on a screen
// with a clock of the test's own, which the waits move on. At every speed the frames are the
// headless player's, and the watching takes the replay's length at that speed; a pause stops the
// clock with a wait that has no end but the viewer's, a step goes on to the next input, Esc ends
// at once, the frames before the replay's start are never shown, and the last frame stays.
#include "platform/paced_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/golden.h"
#include "game/program.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/playback.h"
#include "platform/replay.h"

namespace {

using Pixels = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;

ReplayLog WonGame() {
  std::ifstream In(std::string(VORDELIMUS_TEST_DATA) + "/../main/won_game.replay",
                   std::ios::binary);
  const std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  ReplayLog Log;
  const ReplayParse Parsed = ParseReplay(Text, Log);
  EXPECT_TRUE(Parsed.Ok) << Parsed.Error;
  return Log;
}

// The viewer: keys pressed at given moments of the test's clock. A wait with a timeout moves the
// clock on by it unless a key comes first; a wait without one that no key ends ends the watching.
class ScriptedScreen : public PlaybackScreen {
 public:
  struct Press {
    std::uint64_t At = 0;
    PlaybackKey Key = PlaybackKey::None;
  };
  explicit ScriptedScreen(std::vector<Press> Script) : Presses(Script.begin(), Script.end()) {}

  PlaybackKey WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) override {
    Waits.push_back({Now, TimeoutMs});
    if (!Presses.empty() && (!TimeoutMs || Presses.front().At <= Now + *TimeoutMs)) {
      if (Presses.front().At > Now) Now = Presses.front().At;
      const PlaybackKey Key = Presses.front().Key;
      Presses.pop_front();
      return Key;
    }
    if (!TimeoutMs) {
      UnendedWaitLeft = true;
      return PlaybackKey::End;
    }
    Now += *TimeoutMs;
    return PlaybackKey::None;
  }
  void ShowPlaybackState(const PlaybackState& State) override { States.push_back({Now, State}); }
  std::uint64_t RealMilliseconds() override { return Now; }

  struct Wait {
    std::uint64_t At = 0;
    std::optional<std::uint64_t> TimeoutMs;
  };
  struct Shown {
    std::uint64_t At = 0;
    PlaybackState State;
  };
  std::deque<Press> Presses;
  std::uint64_t Now = 0;
  std::vector<Wait> Waits;
  std::vector<Shown> States;
  bool UnendedWaitLeft = false;  // the watching ended in a wait that only the viewer could end
};

struct Frame {
  Pixels Shown{};
  int PointerX = 0;
  int PointerY = 0;
  bool PointerShown = false;
  std::uint64_t At = 0;  // the test's clock when it was presented (the watching only)
  bool operator==(const Frame& Other) const {
    return Shown == Other.Shown && PointerX == Other.PointerX && PointerY == Other.PointerY &&
           PointerShown == Other.PointerShown;
  }
};

// The live host: keeps every frame it is given, and the rectangles of the first one.
class FilmedScreen : public Host {
 public:
  explicit FilmedScreen(const ScriptedScreen* TheClock = nullptr) : Clock(TheClock) {}
  void Pump(bool /*Wait*/) override {}
  void Present() override {
    const std::vector<PixelRect> Rects = TakeChangedRects();
    if (Film.empty()) FirstRects = Rects;
    Film.push_back(Frame{FramePixels(), MouseDriver().X, MouseDriver().Y, MouseDriver().Visible(),
                         Clock != nullptr ? Clock->Now : 0});
  }
  std::uint64_t Milliseconds() override { return 0; }
  std::uint32_t TimeOfDayCentiseconds() override { return 0; }
  void WarpPointer(int /*X*/, int /*Y*/) override {}

  const ScriptedScreen* Clock;
  std::vector<Frame> Film;
  std::vector<PixelRect> FirstRects;
};

// The headless player's frames, each with the events it had served when it presented it, and
// the picture at the end (which no present may have taken yet).
struct Reference {
  std::vector<Frame> Film;
  std::vector<std::size_t> Served;
  Pixels Last{};
};

class CountingScreen : public FilmedScreen {
 public:
  void Present() override {
    FilmedScreen::Present();
    Served.push_back(Player->Served());
  }
  const ReplayHost* Player = nullptr;
  std::vector<std::size_t> Served;
};

Reference PlayHeadless(const ReplayLog& Log) {
  CountingScreen Screen;
  ReplayHost Player(Log, &Screen);
  Screen.Player = &Player;
  RunHeadlessOn(Player, RunProgram);
  return {Screen.Film, Screen.Served, FramePixels()};
}

struct Watched {
  int Code = 0;
  std::vector<Frame> Film;
  std::vector<PixelRect> FirstRects;
  Pixels Last{};
};

Watched Watch(const ReplayLog& Log, ScriptedScreen& Viewer) {
  FilmedScreen Live(&Viewer);
  Watched Seen;
  Seen.Code = WatchReplay(Log, Live, Viewer, RunProgram);
  Seen.Film = Live.Film;
  Seen.FirstRects = Live.FirstRects;
  Seen.Last = FramePixels();
  return Seen;
}

// The replay's milliseconds of the inputs that each step goes on to, from the first one after
// AfterMs: a pump whose line the inputs follow.
std::vector<std::uint64_t> StepTimes(const ReplayLog& Log, std::uint64_t AfterMs) {
  std::vector<std::uint64_t> Times;
  for (std::size_t I = 0; I + 1 < Log.Events.size(); ++I) {
    const ReplayEvent::Kind What = Log.Events[I].What;
    const ReplayEvent::Kind Next = Log.Events[I + 1].What;
    const bool Pump = What == ReplayEvent::Kind::Poll || What == ReplayEvent::Kind::Wait;
    const bool Input = Next == ReplayEvent::Kind::Move || Next == ReplayEvent::Kind::Buttons ||
                       Next == ReplayEvent::Kind::Key || Next == ReplayEvent::Kind::ExtendedKey;
    if (Pump && Input && Log.Events[I + 1].Ms > AfterMs) Times.push_back(Log.Events[I + 1].Ms);
  }
  return Times;
}

TEST(PacedPlaybackTest, SpeedNamesRunFromAQuarterToSixteen) {
  const std::vector<std::string_view> Names = {"x1/4", "x1/2", "x1", "x2", "x4", "x8", "x16"};
  for (int Speed = SlowestSpeed; Speed <= FastestSpeed; ++Speed) {
    EXPECT_EQ(SpeedName(Speed), Names[static_cast<std::size_t>(Speed - SlowestSpeed)]);
  }
}

TEST(PacedPlaybackTest, AtEverySpeedTheFramesAreThePlayersAndTakeTheReplaysTime) {
  const ReplayLog Log = WonGame();
  const Reference Headless = PlayHeadless(Log);
  const std::uint64_t Length = Log.Events.back().Ms;
  ASSERT_EQ(Length, 12000u);
  struct Case {
    int Faster = 0;
    int Slower = 0;
    int Speed = 0;
    std::uint64_t RealMs = 0;
  } Cases[] = {
      {0, 0, 0, 12000},  {1, 0, 1, 6000},   {3, 0, 3, 1500},
      {4, 0, 4, 750},    {7, 0, 4, 750},                        // past x16 it stays there
      {0, 1, -1, 24000}, {0, 2, -2, 48000}, {0, 5, -2, 48000},  // and below x1/4
      {4, 6, -2, 48000},  // x16 and back, before the first frame
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("faster " + std::to_string(C.Faster) + ", slower " + std::to_string(C.Slower));
    std::vector<ScriptedScreen::Press> Presses;
    for (int I = 0; I < C.Faster; ++I) Presses.push_back({0, PlaybackKey::Faster});
    for (int I = 0; I < C.Slower; ++I) Presses.push_back({0, PlaybackKey::Slower});
    ScriptedScreen Viewer(Presses);
    const Watched Seen = Watch(Log, Viewer);
    EXPECT_EQ(Seen.Code, 0);
    ASSERT_FALSE(Viewer.States.empty());
    EXPECT_EQ(Viewer.States.back().State.Speed, C.Speed);
    // The end: shown as such when the replay's last reading came, and then held.
    EXPECT_TRUE(Viewer.States.back().State.Ended);
    EXPECT_EQ(Viewer.States.back().At, C.RealMs);
    EXPECT_TRUE(Viewer.UnendedWaitLeft);
    // Every frame of the player, in order, and the last picture presented once more at the end.
    ASSERT_GE(Seen.Film.size(), Headless.Film.size());
    EXPECT_TRUE(std::equal(Headless.Film.begin(), Headless.Film.end(), Seen.Film.begin()));
    EXPECT_LE(Seen.Film.size(), Headless.Film.size() + 1);
    EXPECT_TRUE(Seen.Film.back().Shown == Headless.Last);
    EXPECT_TRUE(Seen.Last == Headless.Last);
  }
}

TEST(PacedPlaybackTest, APauseStopsTheClockUntilTheViewerResumes) {
  const ReplayLog Log = WonGame();
  const Reference Headless = PlayHeadless(Log);
  ScriptedScreen Viewer({{1000, PlaybackKey::PauseOrResume}, {5000, PlaybackKey::PauseOrResume}});
  const Watched Seen = Watch(Log, Viewer);
  EXPECT_EQ(Seen.Code, 0);
  // The paused four seconds come on top of the replay's length.
  EXPECT_EQ(Viewer.States.back().At, 12000u + 4000u);
  bool ShownPaused = false;
  for (const ScriptedScreen::Shown& S : Viewer.States) {
    if (S.State.Paused) {
      ShownPaused = true;
      EXPECT_EQ(S.At, 1000u);
      EXPECT_EQ(S.State.AtMs, 1000u);
    }
  }
  EXPECT_TRUE(ShownPaused);
  // While paused the player waits for the viewer alone: no timeout, and nothing presented.
  bool WaitedForTheViewer = false;
  for (const ScriptedScreen::Wait& W : Viewer.Waits) {
    if (W.At == 1000 && !W.TimeoutMs) WaitedForTheViewer = true;
  }
  EXPECT_TRUE(WaitedForTheViewer);
  for (const Frame& F : Seen.Film) EXPECT_FALSE(F.At > 1000 && F.At < 5000) << F.At;
  EXPECT_TRUE(Seen.Last == Headless.Last);
}

TEST(PacedPlaybackTest, AStepGoesOnToTheNextInputAndPausesAgain) {
  const ReplayLog Log = WonGame();
  const std::vector<std::uint64_t> Steps = StepTimes(Log, 1000);
  ASSERT_GE(Steps.size(), 3u);
  ScriptedScreen Viewer({{1000, PlaybackKey::PauseOrResume},
                         {1500, PlaybackKey::Step},
                         {1600, PlaybackKey::Step},
                         {1700, PlaybackKey::Step},
                         {1800, PlaybackKey::Faster},  // paused still, at another speed
                         {1900, PlaybackKey::End}});
  const Watched Seen = Watch(Log, Viewer);
  EXPECT_EQ(Seen.Code, 0);
  std::vector<std::uint64_t> PausedAt;
  for (const ScriptedScreen::Shown& S : Viewer.States) {
    if (S.State.Paused) PausedAt.push_back(S.State.AtMs);
  }
  // The pause, the three steps' ends, and the new speed while paused.
  EXPECT_EQ(PausedAt, (std::vector<std::uint64_t>{1000, Steps[0], Steps[1], Steps[2], Steps[2]}));
  EXPECT_EQ(Viewer.States.back().State.Speed, 1);
  EXPECT_TRUE(Viewer.States.back().State.Paused);
  // The steps take none of the viewer's time, and each one's frame was shown before the wait.
  EXPECT_EQ(Viewer.Now, 1900u);
  ASSERT_FALSE(Seen.Film.empty());
  EXPECT_EQ(Seen.Film.back().At, 1700u);
  EXPECT_FALSE(Viewer.UnendedWaitLeft);
}

TEST(PacedPlaybackTest, EscEndsTheWatchingAtOnce) {
  const ReplayLog Log = WonGame();
  const Reference Headless = PlayHeadless(Log);
  ScriptedScreen Viewer({{3000, PlaybackKey::End}});
  const Watched Seen = Watch(Log, Viewer);
  EXPECT_EQ(Seen.Code, 0);
  EXPECT_EQ(Viewer.Now, 3000u);
  ASSERT_LT(Seen.Film.size(), Headless.Film.size());
  EXPECT_TRUE(std::equal(Seen.Film.begin(), Seen.Film.end(), Headless.Film.begin()));
  EXPECT_FALSE(Viewer.States.back().State.Ended);
}

TEST(PacedPlaybackTest, TheEventsBeforeTheStartArePlayedAtOnceAndUnseen) {
  ReplayLog Log = WonGame();
  const Reference Headless = PlayHeadless(Log);
  // From the first reading at two seconds on; the headless player's frames before it go unseen.
  std::size_t Start = 0;
  while (Log.Events[Start].Ms < 2000) ++Start;
  Log.Start = Start;
  std::vector<Frame> FromStart;
  for (std::size_t I = 0; I < Headless.Film.size(); ++I) {
    if (Headless.Served[I] >= Start) FromStart.push_back(Headless.Film[I]);
  }
  ASSERT_FALSE(FromStart.empty());
  ASSERT_LT(FromStart.size(), Headless.Film.size());
  ScriptedScreen Viewer({});
  const Watched Seen = Watch(Log, Viewer);
  EXPECT_EQ(Seen.Code, 0);
  ASSERT_GE(Seen.Film.size(), FromStart.size());
  EXPECT_TRUE(std::equal(FromStart.begin(), FromStart.end(), Seen.Film.begin()));
  // The first frame shown goes out whole: what was drawn before the start was never presented.
  ASSERT_EQ(Seen.FirstRects.size(), 1u);
  EXPECT_EQ(Seen.FirstRects[0].X1, 0);
  EXPECT_EQ(Seen.FirstRects[0].Y1, 0);
  EXPECT_EQ(Seen.FirstRects[0].X2, ScreenWidth - 1);
  EXPECT_EQ(Seen.FirstRects[0].Y2, ScreenHeight - 1);
  // The time from the start to the end, at x1.
  EXPECT_EQ(Viewer.States.back().At, 12000u - 2000u);
  EXPECT_TRUE(Seen.Last == Headless.Last);
}

// The won game's last picture, which the window shows at the end of its replay too (the window
// check, tests/window/replay.sh, compares its screenshot with this golden picture).
TEST(PacedPlaybackTest, TheWonGameEndsOnItsGoldenPicture) {
  ScriptedScreen Viewer({{0, PlaybackKey::Faster}});
  const Watched Seen = Watch(WonGame(), Viewer);
  EXPECT_EQ(Seen.Code, 0);
  ExpectGoldenFrame("won_game_replay_end");
}

TEST(PacedPlaybackTest, AReplayOfOtherRulesEndsWithOne) {
  ReplayLog Log = WonGame();
  // A pump that did not wait where this program's waits.
  for (ReplayEvent& Event : Log.Events) {
    if (Event.What == ReplayEvent::Kind::Wait) {
      Event.What = ReplayEvent::Kind::Poll;
      break;
    }
  }
  ScriptedScreen Viewer({});
  const Watched Seen = Watch(Log, Viewer);
  EXPECT_EQ(Seen.Code, 1);
  EXPECT_FALSE(Viewer.UnendedWaitLeft);
}

}  // namespace
