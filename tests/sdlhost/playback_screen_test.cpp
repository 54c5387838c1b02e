// The window as a replay's screen (PlaybackScreen) on SDL's dummy video driver: the keys that
// steer the playing, on whichever key they lie, come out as playback keys and nothing else does;
// the pointer and the buttons reach nobody; a wait with a timeout ends when the time comes; a
// closed window ends the watching; and the title tells how the playing stands.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/mousedriver.h"
#include "platform/paced_playback.h"
#include "platform/runtime.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_host_internal.h"
#include "support/sdl_text.h"

namespace {

SDL_Event KeyDown(SDL_Keycode Key, SDL_Scancode Scan, Uint16 Mod = KMOD_NONE) {
  SDL_Event Event{};
  Event.type = SDL_KEYDOWN;
  Event.key.state = SDL_PRESSED;
  Event.key.keysym.sym = Key;
  Event.key.keysym.scancode = Scan;
  Event.key.keysym.mod = Mod;
  return Event;
}

SDL_Event Button(bool Down) {
  SDL_Event Event{};
  Event.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  Event.button.button = SDL_BUTTON_LEFT;
  Event.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
  Event.button.x = 100;
  Event.button.y = 100;
  return Event;
}

// The watching window, open on the dummy display while it lives.
class WatchingWindow {
 public:
  WatchingWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && Host.Open();
    ResetMouseDriverState();
    ClearKeyBuffer();
  }
  ~WatchingWindow() {
    Host.Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  WatchingWindow(const WatchingWindow&) = delete;
  WatchingWindow& operator=(const WatchingWindow&) = delete;

  // The playback keys that the events queued so far give, one wait without waiting each, up to
  // the first wait that gives none.
  std::vector<PlaybackKey> Keys() {
    std::vector<PlaybackKey> Got;
    for (PlaybackKey Key = Host.WaitForPlaybackKey(0); Key != PlaybackKey::None;
         Key = Host.WaitForPlaybackKey(0)) {
      Got.push_back(Key);
    }
    return Got;
  }
  // The host's one window: SDL numbers its windows anew each time.
  SDL_Window* Shown() const {
    for (Uint32 Id = 1; Id < 10000; ++Id) {
      if (SDL_Window* Found = SDL_GetWindowFromID(Id)) return Found;
    }
    return nullptr;
  }

  SdlHost Host{PointerMode::DrawnArrow, true};
  bool Opened = false;
};

TEST(PlaybackScreen, TheSteeringKeysComeOutOnWhicheverKeyTheyLie) {
  struct Case {
    const char* Name;
    SDL_Event Key;
    const char* Text;  // what the key types behind it, if anything
    std::vector<PlaybackKey> Want;
  };
  const std::vector<Case> Cases = {
      {"Space", KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE), " ", {PlaybackKey::PauseOrResume}},
      {"Right", KeyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT), nullptr, {PlaybackKey::Step}},
      {"Esc", KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), nullptr, {PlaybackKey::End}},
      // Each + and - once, though the key types its character too.
      {"the keypad's +", KeyDown(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), "+", {PlaybackKey::Faster}},
      {"the keypad's -", KeyDown(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS), "-", {PlaybackKey::Slower}},
      {"Shift and =",
       KeyDown(SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LSHIFT),
       "+",
       {PlaybackKey::Faster}},
      {"-", KeyDown(SDLK_MINUS, SDL_SCANCODE_MINUS), "-", {PlaybackKey::Slower}},
      // A Hungarian keyboard's + is Shift and 3: its text tells it.
      {"Shift and 3 typing +",
       KeyDown(SDLK_3, SDL_SCANCODE_3, KMOD_LSHIFT),
       "+",
       {PlaybackKey::Faster}},
      {"a letter", KeyDown(SDLK_a, SDL_SCANCODE_A), "a", {}},
      {"Enter", KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN), nullptr, {}},
      {"Left", KeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT), nullptr, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    WatchingWindow Window;
    ASSERT_TRUE(Window.Opened) << SDL_GetError();
    SDL_Event Key = C.Key;
    ASSERT_EQ(SDL_PushEvent(&Key), 1) << SDL_GetError();
    if (C.Text != nullptr) {
      ASSERT_TRUE(SdlText::PushText(C.Text, 0));
    }
    EXPECT_EQ(Window.Keys(), C.Want);
    // Nothing reached the game's key buffer.
    EXPECT_FALSE(KeyPressed());
  }
}

TEST(PlaybackScreen, ThePointerAndTheButtonsReachNobody) {
  WatchingWindow Window;
  ASSERT_TRUE(Window.Opened) << SDL_GetError();
  for (const bool Down : {true, false, true}) {
    SDL_Event Event = Button(Down);
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
  }
  const int X = MouseDriver().X;
  const int Y = MouseDriver().Y;
  EXPECT_TRUE(Window.Keys().empty());
  EXPECT_EQ(MouseDriver().X, X);
  EXPECT_EQ(MouseDriver().Y, Y);
  std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  EXPECT_EQ(BX, 0) << "a button reached the mouse driver";
}

TEST(PlaybackScreen, AWaitEndsWhenItsTimeComesAndAClosedWindowEndsTheWatching) {
  WatchingWindow Window;
  ASSERT_TRUE(Window.Opened) << SDL_GetError();
  const std::uint64_t Before = Window.Host.RealMilliseconds();
  EXPECT_EQ(Window.Host.WaitForPlaybackKey(40), PlaybackKey::None);
  EXPECT_GE(Window.Host.RealMilliseconds() - Before, 40u);
  SDL_Event Quit{};
  Quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&Quit), 1);
  EXPECT_THROW(Window.Host.WaitForPlaybackKey(std::nullopt), ProgramExit);
}

TEST(PlaybackScreen, TheTitleTellsHowThePlayingStands) {
  WatchingWindow Window;
  ASSERT_TRUE(Window.Opened) << SDL_GetError();
  ASSERT_NE(Window.Shown(), nullptr);
  struct Case {
    PlaybackState State;
    const char* Title;
  };
  const std::vector<Case> Cases = {
      {{0, false, false, 0, 1000}, "VORDELIMUS - replay x1"},
      {{1, true, false, 500, 1000}, "VORDELIMUS - replay x2, paused"},
      {{-2, false, false, 600, 1000}, "VORDELIMUS - replay x1/4"},
      {{4, false, true, 1000, 1000}, "VORDELIMUS - replay ended"},
  };
  for (const Case& C : Cases) {
    Window.Host.ShowPlaybackState(C.State);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(Window.Shown())), C.Title);
  }
}

}  // namespace
