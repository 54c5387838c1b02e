// Watching a replay: the player (playback.h) behind a host that keeps the recorded pace. Before
// each reading is served the host waits until the playing clock reaches that reading's
// milliseconds; the playing clock runs at the real clock's pace times the speed, and is set anew
// wherever the speed changes or the playing resumes. A pump is due when what it brought came: the
// milliseconds of the event after its line.
#include "platform/paced_playback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/playback.h"
#include "platform/replay.h"
#include "platform/runtime.h"
#include "platform/scratch_folder.h"

namespace {

// Where no wait has let the viewer's keys in for this long (a replay whose readings all fall due
// at once, faster than the program plays them), the player looks for them without waiting.
constexpr std::uint64_t LongestDeafMs = 50;

bool IsPump(ReplayEvent::Kind What) {
  return What == ReplayEvent::Kind::Poll || What == ReplayEvent::Kind::Wait;
}

// The viewer ended the watching: Esc, or the window closed.
struct WatchingEnded {};

// The live host as the player's presenter, and as the pacing's when it shows the frame before a
// pause: the frames from the replay's start on are shown (the player drops the ones before it),
// and the first one shown, whoever presents it, goes out whole.
class StartGate final : public Host {
 public:
  explicit StartGate(Host& TheLive) : Live(TheLive) {}
  void Follow(const ReplayHost& ThePlayer) { Player = &ThePlayer; }
  bool Showing() const { return Player != nullptr && !Player->BeforeStart(); }

  void Pump(bool /*Wait*/) override {}
  void Present() override {
    if (!Showing()) {
      TakeChangedRects();
      return;
    }
    if (!ShownOnce) {
      ShownOnce = true;
      TakeChangedRects();
      MarkChanged(PixelRect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
    }
    Live.Present();
  }
  std::uint64_t Milliseconds() override { return Live.Milliseconds(); }
  std::uint32_t TimeOfDayCentiseconds() override { return Live.TimeOfDayCentiseconds(); }
  void WarpPointer(int X, int Y) override {
    if (Showing()) Live.WarpPointer(X, Y);
  }
  // The window is shown with graphics mode even before the start, so that it is there once the
  // frames come.
  void GraphicsModeChanged(bool On) override { Live.GraphicsModeChanged(On); }
  void LineInputChanged(bool /*Reading*/) override {}
  std::string_view PlatformCredit() const override { return Live.PlatformCredit(); }

 private:
  Host& Live;
  const ReplayHost* Player = nullptr;
  bool ShownOnce = false;
};

// The host the replayed program runs on: each reading waits for its time, then the player serves
// it.
class PacedHost final : public Host {
 public:
  PacedHost(const ReplayLog& TheLog, ReplayHost& ThePlayer, StartGate& TheGate,
            PlaybackScreen& TheScreen)
      : Log(TheLog), Player(ThePlayer), Gate(TheGate), Screen(TheScreen) {
    State.LengthMs = Log.Events.empty() ? 0 : Log.Events.back().Ms;
  }

  void Pump(bool Wait) override {
    const std::size_t At = Player.Served();
    std::uint64_t Due = Player.NextMs();
    bool BringsInput = false;
    if (At < Log.Events.size() && IsPump(Log.Events[At].What)) {
      if (At != PumpLine) {
        PumpLine = At;
        PumpsServed = 0;
      }
      // Only the line's last pump brings what follows it, when that came.
      if (PumpsServed + 1 >= Log.Events[At].A && At + 1 < Log.Events.size()) {
        Due = Log.Events[At + 1].Ms;
        BringsInput = IsInputEvent(Log.Events[At + 1].What);
      }
    }
    Pace(Due);
    ++PumpsServed;
    Player.Pump(Wait);
    if (BringsInput && Stepping) {
      Stepping = false;
      State.Paused = true;
      State.AtMs = std::max(State.AtMs, Due);
      Show();
    }
  }
  void Present() override { Player.Present(); }
  std::uint64_t Milliseconds() override {
    Pace(Player.NextMs());
    return Player.Milliseconds();
  }
  std::uint32_t TimeOfDayCentiseconds() override {
    Pace(Player.NextMs());
    return Player.TimeOfDayCentiseconds();
  }
  void WarpPointer(int X, int Y) override { Player.WarpPointer(X, Y); }
  void GraphicsModeChanged(bool On) override { Player.GraphicsModeChanged(On); }
  void LineInputChanged(bool Reading) override { Player.LineInputChanged(Reading); }
  std::string_view PlatformCredit() const override { return Player.PlatformCredit(); }

  // The log has no more readings (or the replayed program has ended): the last frame stays until
  // the viewer ends the watching.
  void HoldLastFrame() {
    // A program that left graphics mode has nothing left to show.
    if (!GraphicsActive()) return;
    State.Ended = true;
    State.Paused = false;
    State.AtMs = State.LengthMs;
    ShowFrameNow();
    Show();
    for (;;) {
      if (Ask(std::nullopt) == PlaybackKey::End) return;
    }
  }

 private:
  // Waits until the playing clock reaches Due, steered by the viewer meanwhile.
  void Pace(std::uint64_t Due) {
    // Before the replay's start the run is played at once, unseen.
    if (!Gate.Showing()) return;
    if (!Started) {
      Started = true;
      State.AtMs = Due;
      Rebase(Due);
      Show();
    }
    for (;;) {
      if (Stepping) {
        FrameHeld = false;
        return;
      }
      if (State.Paused) {
        if (!FrameHeld) ShowFrameNow();
        Steer(Ask(std::nullopt));
        continue;
      }
      const std::uint64_t Now = PlayingMs();
      if (Now >= Due) break;
      Steer(Ask(RealMsUntil(Due - Now)));
    }
    FrameHeld = false;
    if (Screen.RealMilliseconds() - LastAsked >= LongestDeafMs) Steer(Ask(0));
    if (Due > State.AtMs) {
      const bool NewSecond = Due / 1000 != State.AtMs / 1000;
      State.AtMs = Due;
      if (NewSecond) Show();
    }
  }

  PlaybackKey Ask(std::optional<std::uint64_t> TimeoutMs) {
    PlaybackKey Key = PlaybackKey::None;
    try {
      Key = Screen.WaitForPlaybackKey(TimeoutMs);
    } catch (const ProgramExit&) {
      throw WatchingEnded{};
    }
    LastAsked = Screen.RealMilliseconds();
    return Key;
  }

  void Steer(PlaybackKey Key) {
    switch (Key) {
      case PlaybackKey::None:
        return;
      case PlaybackKey::End:
        throw WatchingEnded{};
      case PlaybackKey::PauseOrResume:
        if (State.Paused) {
          State.Paused = false;
          Rebase(State.AtMs);
        } else {
          State.AtMs = std::max(State.AtMs, PlayingMs());
          State.Paused = true;
        }
        break;
      case PlaybackKey::Faster:
      case PlaybackKey::Slower: {
        const int Speed = std::clamp(State.Speed + (Key == PlaybackKey::Faster ? 1 : -1),
                                     SlowestSpeed, FastestSpeed);
        if (Speed == State.Speed) return;
        if (!State.Paused) State.AtMs = std::max(State.AtMs, PlayingMs());
        State.Speed = Speed;
        Rebase(State.AtMs);
        break;
      }
      case PlaybackKey::Step:
        // On while paused, to the next pump that brings an input; while playing it does nothing.
        if (!State.Paused) return;
        State.Paused = false;
        Stepping = true;
        break;
    }
    Show();
  }

  void Rebase(std::uint64_t AtMs) {
    BaseMs = AtMs;
    BaseRealMs = Screen.RealMilliseconds();
  }

  // The replay's milliseconds that the playing has come to.
  std::uint64_t PlayingMs() {
    if (State.Paused) return State.AtMs;
    const std::uint64_t Now = Screen.RealMilliseconds();
    const std::uint64_t Real = Now > BaseRealMs ? Now - BaseRealMs : 0;
    return BaseMs + (State.Speed >= 0 ? Real << State.Speed : Real >> -State.Speed);
  }

  // The real milliseconds that ReplayMs of the replay take at the speed, rounded up.
  std::uint64_t RealMsUntil(std::uint64_t ReplayMs) const {
    if (State.Speed < 0) return ReplayMs << -State.Speed;
    const std::uint64_t Unit = std::uint64_t{1} << State.Speed;
    return (ReplayMs + Unit - 1) / Unit;
  }

  // Shows the frame as the program has drawn it so far, before a wait that may be long (a pause,
  // the end). The rectangles still to be presented stay so: whether a frame waits to be presented
  // decides the program's next readings.
  void ShowFrameNow() {
    const std::vector<PixelRect> Pending = TakeChangedRects();
    for (const PixelRect& Rect : Pending) MarkChanged(Rect);
    Gate.Present();
    for (const PixelRect& Rect : Pending) MarkChanged(Rect);
    FrameHeld = true;
  }

  void Show() { Screen.ShowPlaybackState(State); }

  const ReplayLog& Log;
  ReplayHost& Player;
  StartGate& Gate;
  PlaybackScreen& Screen;
  PlaybackState State;
  bool Started = false;
  bool Stepping = false;
  // The frame as drawn so far has been shown, and nothing was served since.
  bool FrameHeld = false;
  std::uint64_t BaseMs = 0;
  std::uint64_t BaseRealMs = 0;
  std::uint64_t LastAsked = 0;
  // The pump line being served and how many of its pumps have been.
  std::size_t PumpLine = ~std::size_t{0};
  std::uint64_t PumpsServed = 0;
};

}  // namespace

std::string_view SpeedName(int Speed) {
  static constexpr std::string_view Names[] = {"x1/4", "x1/2", "x1", "x2", "x4", "x8", "x16"};
  return Names[std::clamp(Speed, SlowestSpeed, FastestSpeed) - SlowestSpeed];
}

int WatchReplay(const ReplayLog& Log, Host& Live, PlaybackScreen& Screen, int (*Program)()) {
  const ScratchRunFolder Scratch;
  if (!Scratch.Ok()) {
    std::fprintf(stderr, "vordelimus: no scratch folder for the replay: %s\n",
                 Scratch.Error().c_str());
    return 1;
  }
  // The platform as at power on, as the recorded run found it.
  ResetPlatformForReplay();
  StartGate Gate(Live);
  ReplayHost Player(Log, &Gate);
  Gate.Follow(Player);
  PacedHost Paced(Log, Player, Gate, Screen);
  UseHost(&Paced);
  int Code = 0;
  try {
    try {
      RunToExit(Program);
    } catch (const ReplayEnded&) {
    }
    Paced.HoldLastFrame();
  } catch (const WatchingEnded&) {
  } catch (const ReplayMismatch& Mismatch) {
    std::fprintf(stderr,
                 "vordelimus: line %zu of the replay: %s: the replay does not match this program "
                 "(it was recorded by version %s)\n",
                 Mismatch.Line, Mismatch.What.c_str(), Log.ProgramVersion.c_str());
    Code = 1;
  }
  UseHost(&Live);
  if (GraphicsActive()) CloseGraph();
  return Code;
}
