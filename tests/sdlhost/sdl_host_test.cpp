// The real SDL host on SDL's dummy video driver: real SDL events pushed into its queue come out of
// the key buffer and the mouse driver as the game reads them, closing the window and the quit
// signals end the run, the frame reaches the window surface through the palette, and a poll that
// finds nothing sleeps in SDL_WaitEvent until an event arrives.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "support/scratch_folder.h"
#include "support/sdl_text.h"
#include "support/sdl_window.h"

namespace {

// Each run starts with the input state of a machine just started. The dummy display is
// 1024 x 768, too small for scale 2: the window opens at 640 x 480.
int RunOnDummyDisplay(int (*Program)()) {
  ClearKeyBuffer();
  ResetMouseDriverState();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  return RunWithSdlHost(Program);
}

int RunOnDummyDisplay(int (*Program)(), PointerMode Mode) {
  ClearKeyBuffer();
  ResetMouseDriverState();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  return RunWithSdlHost(Program, Mode);
}

void StartGraphics() {
  int Driver = 0;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
}

SDL_Event KeyDown(SDL_Keycode Key, SDL_Scancode Scan, Uint16 Mod = KMOD_NONE, Uint8 Repeat = 0) {
  SDL_Event Event{};
  Event.type = SDL_KEYDOWN;
  Event.key.state = SDL_PRESSED;
  Event.key.repeat = Repeat;
  Event.key.keysym.sym = Key;
  Event.key.keysym.scancode = Scan;
  Event.key.keysym.mod = Mod;
  return Event;
}

SDL_Event KeyUp(SDL_Keycode Key, SDL_Scancode Scan) {
  SDL_Event Event = KeyDown(Key, Scan);
  Event.type = SDL_KEYUP;
  Event.key.state = SDL_RELEASED;
  return Event;
}

SDL_Event Text(const char* Utf8) {
  SDL_Event Event{};
  Event.type = SDL_TEXTINPUT;
  SDL_strlcpy(Event.text.text, Utf8, sizeof Event.text.text);
  return Event;
}

SDL_Event Motion(int X, int Y) {
  SDL_Event Event{};
  Event.type = SDL_MOUSEMOTION;
  Event.motion.x = X;
  Event.motion.y = Y;
  return Event;
}

SDL_Event Button(Uint8 Which, bool Down) {
  SDL_Event Event{};
  Event.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  Event.button.button = Which;
  Event.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
  Event.button.clicks = 1;
  return Event;
}

SDL_Event WindowEvent(Uint8 What) {
  SDL_Event Event{};
  Event.type = SDL_WINDOWEVENT;
  Event.window.event = What;
  return Event;
}

// The host reads the pointer's place from SDL's mouse state, which a pushed event leaves alone: a
// motion moves SDL's own pointer instead, as the video driver does, and a button event carries
// the place the pointer has when it is pushed, as SDL's own do. Text goes in as the keyboard's
// (see support/sdl_text.h). Window and text events name the host's window.
void Push(SDL_Event Event) {
  if (Event.type == SDL_WINDOWEVENT) Event.window.windowID = SDL_GetWindowID(HostWindow());
  if (Event.type == SDL_TEXTINPUT) {
    ASSERT_TRUE(SdlText::PushText(Event.text.text, SDL_GetWindowID(HostWindow())))
        << SDL_GetError();
    return;
  }
  if (Event.type == SDL_MOUSEMOTION) {
    SDL_WarpMouseInWindow(HostWindow(), Event.motion.x, Event.motion.y);
    return;
  }
  if (Event.type == SDL_MOUSEBUTTONDOWN || Event.type == SDL_MOUSEBUTTONUP) {
    SDL_GetMouseState(&Event.button.x, &Event.button.y);
  }
  ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

// F12 closes every batch of pushed events: the codes read before its 0, 134 are the batch's.
const SDL_Event EndOfBatch = KeyDown(SDLK_F12, SDL_SCANCODE_F12);

std::vector<int> ReadUntilEndOfBatch() {
  std::vector<int> Codes;
  for (;;) {
    const int Code = static_cast<unsigned char>(ReadKey());
    if (Code == 0) {
      const int Scan = static_cast<unsigned char>(ReadKey());
      if (Scan == ScanCode::F12) return Codes;
      Codes.push_back(0);
      Codes.push_back(Scan);
    } else {
      Codes.push_back(Code);
    }
  }
}

// Pushes the events and the end of the batch, and returns the key codes they gave.
std::vector<int> KeysFrom(const std::vector<SDL_Event>& Events) {
  for (const SDL_Event& Event : Events) Push(Event);
  Push(EndOfBatch);
  return ReadUntilEndOfBatch();
}

struct MouseReading {
  int Buttons, X, Y;
};

MouseReading ReadMouse() {
  std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  return {BX, CX, DX};
}

// A pixel of a surface as 0xRRGGBB.
std::uint32_t SurfaceColour(SDL_Surface* Surface, int X, int Y) {
  if (SDL_MUSTLOCK(Surface)) SDL_LockSurface(Surface);
  const auto* At = static_cast<const std::uint8_t*>(Surface->pixels) +
                   static_cast<std::ptrdiff_t>(Y) * Surface->pitch +
                   X * Surface->format->BytesPerPixel;
  // Little-endian, as the machines the tests run on.
  std::uint32_t Value = 0;
  std::memcpy(&Value, At, Surface->format->BytesPerPixel);
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
  Uint8 R = 0, G = 0, B = 0;
  SDL_GetRGB(Value, Surface->format, &R, &G, &B);
  return static_cast<std::uint32_t>(R << 16 | G << 8 | B);
}

// ---- Keys -------------------------------------------------------------------------------------

struct KeyCase {
  const char* Name;
  std::vector<SDL_Event> Events;
  std::vector<int> Codes;
};

const KeyCase* CurrentKeyCase = nullptr;
std::vector<int> KeyCodesRead;

int TypeCurrentKeyCase() {
  StartGraphics();
  KeyCodesRead = KeysFrom(CurrentKeyCase->Events);
  return 0;
}

TEST(SdlHost, HostKeysAndTextBecomeDosKeyCodes) {
  const KeyCase Cases[] = {
      {"text á", {Text("á")}, {0xA0}},
      {"text ő, the nearest letter the code page has", {Text("ő")}, {0x94}},
      {"text €, which the code page lacks", {Text("€")}, {}},
      {"text of several characters", {Text("Öt")}, {0x99, 't'}},
      {"Up", {KeyDown(SDLK_UP, SDL_SCANCODE_UP)}, {0, 72}},
      {"Down", {KeyDown(SDLK_DOWN, SDL_SCANCODE_DOWN)}, {0, 80}},
      {"Del", {KeyDown(SDLK_DELETE, SDL_SCANCODE_DELETE)}, {0, 83}},
      {"F10", {KeyDown(SDLK_F10, SDL_SCANCODE_F10)}, {0, 68}},
      {"Home", {KeyDown(SDLK_HOME, SDL_SCANCODE_HOME)}, {0, 71}},
      {"Enter", {KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)}, {13}},
      {"keypad Enter", {KeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER)}, {13}},
      {"Esc", {KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}, {27}},
      {"Tab", {KeyDown(SDLK_TAB, SDL_SCANCODE_TAB)}, {9}},
      {"Backspace", {KeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, {8}},
      // The key of a printable character is left to its text, which follows it.
      {"a as key and text", {KeyDown(SDLK_a, SDL_SCANCODE_A), Text("a")}, {'a'}},
      {"Shift+h as key and text", {KeyDown(SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT), Text("H")}, {'H'}},
      {"Space as key and text", {KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE), Text(" ")}, {' '}},
      // The keypad's 8 is a digit when its text follows (Num Lock on), else the Up arrow.
      {"keypad 8 with its text", {KeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8), Text("8")}, {'8'}},
      {"keypad 8 alone", {KeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8)}, {0, 72}},
      // The host's auto-repeat repeats the key; its release gives nothing.
      {"Up held, repeated and released",
       {KeyDown(SDLK_UP, SDL_SCANCODE_UP), KeyDown(SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 1),
        KeyUp(SDLK_UP, SDL_SCANCODE_UP)},
       {0, 72, 0, 72}},
      {"Shift alone", {KeyDown(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, {}},
  };
  for (const KeyCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    CurrentKeyCase = &Case;
    KeyCodesRead = {-1};
    EXPECT_EQ(RunOnDummyDisplay(TypeCurrentKeyCase), 0);
    EXPECT_EQ(KeyCodesRead, Case.Codes);
  }
}

TEST(SdlHost, KeysWithShiftCtrlOrAltGiveWhatThePcKeyboardGives) {
  const Uint16 LCtrlRAlt = KMOD_LCTRL | KMOD_RALT;
  const Uint16 RAltMode = KMOD_RALT | KMOD_MODE;
  const Uint16 LCtrlLAlt = KMOD_LCTRL | KMOD_LALT;
  const Uint16 RAltShift = KMOD_RALT | KMOD_LSHIFT;
  const KeyCase Cases[] = {
      {"Shift+Tab", {KeyDown(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {0, 15}},
      {"Ctrl+Tab", {KeyDown(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RCTRL)}, {0, 148}},
      {"Ctrl+Enter", {KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL)}, {10}},
      {"Shift+Enter", {KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT)}, {13}},
      {"Ctrl+keypad Enter", {KeyDown(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LCTRL)}, {10}},
      {"Ctrl+Backspace", {KeyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL)}, {127}},
      {"Alt+Esc", {KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT)}, {0, 1}},
      {"Ctrl+Left", {KeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL)}, {0, 115}},
      {"Alt+Up", {KeyDown(SDLK_UP, SDL_SCANCODE_UP, KMOD_LALT)}, {0, 152}},
      {"Shift+Up", {KeyDown(SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT)}, {0, 72}},
      {"Shift+F1", {KeyDown(SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT)}, {0, 84}},
      {"Alt+F10", {KeyDown(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT)}, {0, 113}},
      // F11 alone toggles full screen; with Shift, Ctrl or Alt it is the game's.
      {"Shift+F11", {KeyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT)}, {0, 135}},
      {"Ctrl+F11", {KeyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_RCTRL)}, {0, 137}},
      {"Alt+F11", {KeyDown(SDLK_F11, SDL_SCANCODE_F11, KMOD_LALT)}, {0, 139}},
      {"Ctrl+D, whose control character is no text",
       {KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL)},
       {4}},
      // Some desktops type the letter along with Alt: the text is the key's, and goes.
      {"Alt+D with its letter as text",
       {KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_LALT), Text("d")},
       {0, 32}},
      {"Alt+D without text", {KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_LALT)}, {0, 32}},
      {"Alt held, D pressed and let go, Alt let go, then a",
       {KeyDown(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
        KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_LALT), Text("d"), KeyUp(SDLK_d, SDL_SCANCODE_D),
        KeyUp(SDLK_LALT, SDL_SCANCODE_LALT), KeyDown(SDLK_a, SDL_SCANCODE_A), Text("a")},
       {0, 32, 'a'}},
      {"Ctrl+Alt+D", {KeyDown(SDLK_d, SDL_SCANCODE_D, LCtrlLAlt)}, {0, 32}},
      {"Alt+Space with its text",
       {KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LALT), Text(" ")},
       {32}},
      {"Ctrl+Space", {KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LCTRL)}, {32}},
      {"Alt+1 with its text", {KeyDown(SDLK_1, SDL_SCANCODE_1, KMOD_LALT), Text("1")}, {0, 120}},
      {"Ctrl+1, which the PC drops", {KeyDown(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL), Text("1")}, {}},
      // A right Alt that types nothing, or only the key's own letter, is an Alt.
      {"right Alt+D without text", {KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_RALT)}, {0, 32}},
      {"right Alt+D typing d", {KeyDown(SDLK_d, SDL_SCANCODE_D, KMOD_RALT), Text("d")}, {0, 32}},
      {"right Alt+Shift+D typing D",
       {KeyDown(SDLK_d, SDL_SCANCODE_D, RAltShift), Text("D")},
       {0, 32}},
      // AltGr typing a character: the character, as the key typed without the modifiers.
      {"AltGr+Q typing the backslash",
       {KeyDown(SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT), KeyDown(SDLK_q, SDL_SCANCODE_Q, RAltMode),
        Text("\\")},
       {92}},
      {"AltGr as Ctrl and right Alt typing the backslash",
       {KeyDown(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL),
        KeyDown(SDLK_RALT, SDL_SCANCODE_RALT, LCtrlRAlt),
        KeyDown(SDLK_q, SDL_SCANCODE_Q, LCtrlRAlt), Text("\\")},
       {92}},
      {"AltGr+F typing [", {KeyDown(SDLK_f, SDL_SCANCODE_F, KMOD_RALT), Text("[")}, {'['}},
      {"AltGr+S typing đ", {KeyDown(SDLK_s, SDL_SCANCODE_S, RAltMode), Text("đ")}, {'d'}},
      // The Hungarian layout's own keys type as before, and go by their place with Alt and Ctrl.
      {"é", {KeyDown(0xE9, SDL_SCANCODE_SEMICOLON), Text("é")}, {0x82}},
      {"Shift+ö", {KeyDown(0xF6, SDL_SCANCODE_0, KMOD_LSHIFT), Text("Ö")}, {0x99}},
      {"z in y's place", {KeyDown(SDLK_z, SDL_SCANCODE_Y), Text("z")}, {'z'}},
      {"Alt+ö, in 0's place", {KeyDown(0xF6, SDL_SCANCODE_0, KMOD_LALT), Text("ö")}, {0, 129}},
      {"Ctrl+z, in y's place", {KeyDown(SDLK_z, SDL_SCANCODE_Y, KMOD_LCTRL)}, {25}},
      // The keypad: Ctrl makes its keys the cursor keys with Ctrl, Num Lock or not.
      // A key that types nothing leaves a text behind it alone: that text is another key's.
      {"Shift+Tab and a text",
       {KeyDown(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), Text("a")},
       {0, 15, 'a'}},
      {"Ctrl+keypad 4 with its digit",
       {KeyDown(SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_LCTRL), Text("4")},
       {0, 115}},
      {"Shift+keypad 8 without text",
       {KeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT)},
       {0, 72}},
      {"Alt+keypad 8", {KeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LALT), Text("8")}, {}},
  };
  for (const KeyCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    CurrentKeyCase = &Case;
    KeyCodesRead = {-1};
    EXPECT_EQ(RunOnDummyDisplay(TypeCurrentKeyCase), 0);
    EXPECT_EQ(KeyCodesRead, Case.Codes);
  }
}

bool FullScreenAfterFirstToggle = false;
bool FullScreenAfterSecondToggle = true;
SDL_Event Toggle{};

bool InFullScreen() {
  return (SDL_GetWindowFlags(HostWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Pressed once, and then pressed and held: the host's auto-repeat toggles nothing more.
int ToggleFullScreenTwice() {
  StartGraphics();
  KeyCodesRead = KeysFrom({Toggle});
  FullScreenAfterFirstToggle = InFullScreen();
  SDL_Event Held = Toggle;
  Held.key.repeat = 1;
  const std::vector<int> Second = KeysFrom({Toggle, Held, Held});
  KeyCodesRead.insert(KeyCodesRead.end(), Second.begin(), Second.end());
  FullScreenAfterSecondToggle = (SDL_GetWindowFlags(HostWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
  return 0;
}

TEST(SdlHost, AltEnterAndF11ToggleFullScreenAndPostNoKey) {
  const struct {
    const char* Name;
    SDL_Event Key;
  } Cases[] = {
      {"Alt+Enter", KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)},
      {"right Alt+Enter", KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT)},
      {"F11", KeyDown(SDLK_F11, SDL_SCANCODE_F11)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Toggle = Case.Key;
    KeyCodesRead = {-1};
    FullScreenAfterFirstToggle = false;
    FullScreenAfterSecondToggle = true;
    EXPECT_EQ(RunOnDummyDisplay(ToggleFullScreenTwice), 0);
    EXPECT_EQ(KeyCodesRead, std::vector<int>{});
    EXPECT_TRUE(FullScreenAfterFirstToggle);
    EXPECT_FALSE(FullScreenAfterSecondToggle);
  }
}

// ---- The window's size --------------------------------------------------------------------------

int MinimumWidth = 0;
int MinimumHeight = 0;
std::vector<std::pair<int, int>> SizesAfterShrinking;

int TryToShrinkTheWindow() {
  StartGraphics();
  SDL_GetWindowMinimumSize(HostWindow(), &MinimumWidth, &MinimumHeight);
  for (const auto& [Width, Height] : {std::pair{400, 300}, {639, 700}, {900, 479}}) {
    SDL_SetWindowSize(HostWindow(), Width, Height);
    KeysFrom({});
    int W = 0;
    int H = 0;
    SDL_GetWindowSize(HostWindow(), &W, &H);
    SizesAfterShrinking.emplace_back(W, H);
  }
  return 0;
}

TEST(SdlHost, TheWindowCannotBeMadeSmallerThanThePicture) {
  SizesAfterShrinking.clear();
  EXPECT_EQ(RunOnDummyDisplay(TryToShrinkTheWindow), 0);
  EXPECT_EQ(MinimumWidth, 640);
  EXPECT_EQ(MinimumHeight, 480);
  EXPECT_EQ(SizesAfterShrinking,
            (std::vector<std::pair<int, int>>{{640, 480}, {640, 700}, {900, 480}}));
}

// A burst of Alt+Enter costs one change of state, whatever its length: each change can keep SDL
// waiting for a window manager.
int FullScreenChanges = 0;
bool FullScreenAfterBurst = false;

int CountFullScreenChanges(void* /*Unused*/, SDL_Event* Event) {
  if (Event->type == SDL_WINDOWEVENT && Event->window.event == SDL_WINDOWEVENT_RESIZED) {
    ++FullScreenChanges;
  }
  return 0;
}

int ToggleFullScreenInBursts() {
  StartGraphics();
  KeysFrom({});
  SDL_AddEventWatch(CountFullScreenChanges, nullptr);
  const SDL_Event AltEnter = KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  KeysFrom({AltEnter, AltEnter, AltEnter, AltEnter, AltEnter});
  FullScreenAfterBurst = (SDL_GetWindowFlags(HostWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
  // Back and forth within one batch: nothing to do.
  KeysFrom({AltEnter, AltEnter});
  SDL_DelEventWatch(CountFullScreenChanges, nullptr);
  return 0;
}

TEST(SdlHost, ABurstOfAltEnterChangesTheStateOnce) {
  FullScreenChanges = 0;
  FullScreenAfterBurst = false;
  EXPECT_EQ(RunOnDummyDisplay(ToggleFullScreenInBursts), 0);
  EXPECT_TRUE(FullScreenAfterBurst);
  EXPECT_EQ(FullScreenChanges, 1);
}

// ---- Ending the run ---------------------------------------------------------------------------

struct EndCase {
  const char* Name;
  bool PushEvent;
  SDL_Event Event;
  int Code;
};

const EndCase* CurrentEndCase = nullptr;

// Waits for a key behind the case's event and, given one, ends with its own code 3.
int WaitBehindCurrentEndCase() {
  StartGraphics();
  if (CurrentEndCase->PushEvent) Push(CurrentEndCase->Event);
  Push(KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  ReadKey();
  return 3;
}

TEST(SdlHost, QuitAndAClosedWindowEndTheRunWithCodeZero) {
  SDL_Event Quit{};
  Quit.type = SDL_QUIT;
  const EndCase Cases[] = {
      {"SDL_QUIT", true, Quit, 0},
      {"window closed", true, WindowEvent(SDL_WINDOWEVENT_CLOSE), 0},
      {"neither", false, {}, 3},
  };
  for (const EndCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    CurrentEndCase = &Case;
    EXPECT_EQ(RunOnDummyDisplay(WaitBehindCurrentEndCase), Case.Code);
    // The host is gone with its window, and SDL with it.
    EXPECT_FALSE(HasHost());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
}

// ---- The quit signals ------------------------------------------------------------------------

struct SignalCase {
  const char* What;
  int Signal;
  bool WhileWaiting;    // sent while the host waits for input, else just before
  bool IgnoredAtStart;  // as nohup starts a program: SIGHUP ignored
  int Code;
};
const SignalCase* CurrentSignalCase = nullptr;
bool WorkedOn = false;

int SignalledProgram() {
  StartGraphics();
  const SignalCase& Case = *CurrentSignalCase;
  std::jthread Sender;
  if (Case.WhileWaiting) {
    Sender = std::jthread([Main = pthread_self(), Signal = Case.Signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      pthread_kill(Main, Signal);
    });
  } else {
    raise(Case.Signal);
  }
  // What the program was doing goes on up to its next input poll: a save under way is finished.
  WorkedOn = true;
  if (Case.IgnoredAtStart) Push(KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
  ReadKey();
  return 3;
}

TEST(SdlHost, SigtermSigintAndSighupEndTheRunWithCodeZeroAtTheNextInputPoll) {
  const SignalCase Cases[] = {
      {"SIGTERM", SIGTERM, false, false, 0},
      {"SIGINT", SIGINT, false, false, 0},
      {"SIGHUP", SIGHUP, false, false, 0},
      {"SIGTERM in the wait", SIGTERM, true, false, 0},
      {"SIGHUP in the wait", SIGHUP, true, false, 0},
      {"SIGHUP ignored from the start stays ignored", SIGHUP, false, true, 3},
  };
  for (const SignalCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // In a child of its own: a signal that kills ends only the child.
    const pid_t Child = fork();
    if (Child == 0) {
      alarm(20);
      if (Case.IgnoredAtStart) signal(SIGHUP, SIG_IGN);
      CurrentSignalCase = &Case;
      const int Code = RunOnDummyDisplay(SignalledProgram);
      _exit(Code + (WorkedOn ? 100 : 0));
    }
    ASSERT_GT(Child, 0);
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    if (!WIFEXITED(Status)) {
      ADD_FAILURE() << "killed by signal " << WTERMSIG(Status);
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(Status), Case.Code + 100);
  }
}

// ---- The mouse --------------------------------------------------------------------------------

int WindowWidth = 0;
int WindowHeight = 0;
std::vector<MouseReading> MouseReadings;

int MoveAndClick() {
  StartGraphics();
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  SDL_GetWindowSize(HostWindow(), &WindowWidth, &WindowHeight);
  // Scale 1: window pixels are game pixels.
  Push(Motion(100, 50));
  MouseReadings.push_back(ReadMouse());
  Push(Button(SDL_BUTTON_LEFT, true));
  MouseReadings.push_back(ReadMouse());
  Push(Button(SDL_BUTTON_RIGHT, true));
  MouseReadings.push_back(ReadMouse());
  Push(Button(SDL_BUTTON_MIDDLE, true));
  Push(Button(SDL_BUTTON_LEFT, false));
  MouseReadings.push_back(ReadMouse());  // the middle press: the pump stops there
  MouseReadings.push_back(ReadMouse());  // and takes the left release next
  Push(Button(SDL_BUTTON_RIGHT, false));
  Push(Button(SDL_BUTTON_MIDDLE, false));
  MouseReadings.push_back(ReadMouse());
  MouseReadings.push_back(ReadMouse());
  // A quick click with a move in between, all in one batch: the press is read where the pointer
  // was, the move and the release at the next read.
  Push(Button(SDL_BUTTON_LEFT, true));
  Push(Motion(639, 479));
  Push(Button(SDL_BUTTON_LEFT, false));
  MouseReadings.push_back(ReadMouse());
  MouseReadings.push_back(ReadMouse());
  // A window of 1400 x 1000 holds the picture at scale 2, 60 pixels in from the left and 20
  // from the top.
  SDL_SetWindowSize(HostWindow(), 1400, 1000);
  Push(Motion(561, 270));
  MouseReadings.push_back(ReadMouse());
  Push(Motion(60, 21));
  MouseReadings.push_back(ReadMouse());
  // The black border counts as the picture's nearest edge.
  Push(Motion(1399, 999));
  MouseReadings.push_back(ReadMouse());
  Push(Motion(5, 500));
  MouseReadings.push_back(ReadMouse());
  return 0;
}

TEST(SdlHost, PointerAndButtonsReachTheMouseDriverInGameCoordinates) {
  MouseReadings.clear();
  EXPECT_EQ(RunOnDummyDisplay(MoveAndClick), 0);
  EXPECT_EQ(WindowWidth, 640);
  EXPECT_EQ(WindowHeight, 480);
  const MouseReading Expected[] = {
      {0, 100, 50}, {1, 100, 50},  {3, 100, 50}, {7, 100, 50},  {6, 100, 50},
      {4, 100, 50}, {0, 100, 50},  {1, 100, 50}, {0, 639, 479}, {0, 250, 125},
      {0, 0, 0},    {0, 639, 479}, {0, 0, 240},
  };
  ASSERT_EQ(MouseReadings.size(), std::size(Expected));
  for (std::size_t I = 0; I < std::size(Expected); ++I) {
    SCOPED_TRACE(testing::Message() << "reading " << I);
    EXPECT_EQ(MouseReadings[I].Buttons, Expected[I].Buttons);
    EXPECT_EQ(MouseReadings[I].X, Expected[I].X);
    EXPECT_EQ(MouseReadings[I].Y, Expected[I].Y);
  }
}

// A storm between two polls: SDL's queue holds one motion event however often the pointer moved,
// the poll takes the pointer's last place and fills the key buffer with the first 15 keys, the
// rest dropped as the PC's buffer dropped them, and leaves SDL's queue empty.
int MotionEventsQueued = -1;
int EventsLeft = -1;
MouseReading AfterStorm{};
std::vector<int> KeysAfterStorm;

int StormBetweenPolls() {
  StartGraphics();
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  KeysFrom({});
  for (int I = 0; I < 5000; ++I) {
    Push(Motion(I % 640, I % 480));
    Push(Text(I % 2 == 0 ? "a" : "b"));
  }
  Push(Motion(123, 45));
  SDL_PumpEvents();
  MotionEventsQueued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
  AfterStorm = ReadMouse();
  EventsLeft = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  while (KeysWaiting() > 0) KeysAfterStorm.push_back(static_cast<unsigned char>(ReadKey()));
  return 0;
}

TEST(SdlHost, AStormBetweenTwoPollsLeavesOneMotionAndAFullKeyBuffer) {
  KeysAfterStorm.clear();
  EXPECT_EQ(RunOnDummyDisplay(StormBetweenPolls), 0);
  EXPECT_EQ(MotionEventsQueued, 1);
  EXPECT_EQ(EventsLeft, 0);
  EXPECT_EQ(AfterStorm.X, 123);
  EXPECT_EQ(AfterStorm.Y, 45);
  const std::vector<int> First15 = {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b',
                                    'a', 'b', 'a', 'b', 'a', 'b', 'a'};
  EXPECT_EQ(KeysAfterStorm, First15);
}

// The host's cursor is the game's pointer, shown or hidden as the driver's counter stands when
// the host next presents or waits, whatever hides and shows came in between.
std::vector<int> CursorStates;

int ShowAndHideThePointer() {
  StartGraphics();
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  KeysFrom({});
  CursorStates.push_back(SDL_ShowCursor(SDL_QUERY));
  AX = 1;
  MouseDriverCall(AX, BX, CX, DX);
  KeysFrom({});
  CursorStates.push_back(SDL_ShowCursor(SDL_QUERY));
  for (const std::uint16_t Function : {2, 1, 2, 2, 1}) {
    AX = Function;
    MouseDriverCall(AX, BX, CX, DX);
  }
  KeysFrom({});
  CursorStates.push_back(SDL_ShowCursor(SDL_QUERY));
  AX = 1;
  MouseDriverCall(AX, BX, CX, DX);
  KeysFrom({});
  CursorStates.push_back(SDL_ShowCursor(SDL_QUERY));
  return 0;
}

TEST(SdlHost, HostCursorFollowsTheDriverCounter) {
  CursorStates.clear();
  EXPECT_EQ(RunOnDummyDisplay(ShowAndHideThePointer), 0);
  EXPECT_EQ(CursorStates, (std::vector<int>{SDL_DISABLE, SDL_ENABLE, SDL_DISABLE, SDL_ENABLE}));
}

// ---- The picture ------------------------------------------------------------------------------

// With SDL_VIDEO_DUMMY_SAVE_FRAMES set, the dummy driver writes every frame the host sends to the
// display into the working directory as a BMP file, so the test looks at what was really sent.
// The run works in a fresh directory of its own.
class SentFrames {
 public:
  SentFrames() { setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1); }
  ~SentFrames() { unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES"); }
  SentFrames(const SentFrames&) = delete;
  SentFrames& operator=(const SentFrames&) = delete;

 private:
  ScratchFolder Folder{"vordelimus-frames"};
};

// The frames sent so far, oldest first: the driver numbers them with eight digits.
std::vector<std::string> FramesSent() {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(".")) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

struct Probe {
  int X, Y;
  std::uint32_t Colour;
};

std::size_t FramesLookedAt = 0;

// The frames sent since the last look must number NewFrames; the last of them, Width x Height,
// shows each probe's colour.
void ExpectSent(const char* Stage, std::size_t NewFrames, int Width, int Height,
                std::initializer_list<Probe> Probes) {
  SCOPED_TRACE(Stage);
  const std::vector<std::string> Names = FramesSent();
  EXPECT_EQ(Names.size() - FramesLookedAt, NewFrames);
  FramesLookedAt = Names.size();
  if (Names.empty() || NewFrames == 0) return;
  SDL_Surface* Frame = SDL_LoadBMP(Names.back().c_str());
  if (Frame == nullptr) {
    ADD_FAILURE() << Names.back() << ": " << SDL_GetError();
    return;
  }
  EXPECT_EQ(Frame->w, Width);
  EXPECT_EQ(Frame->h, Height);
  for (const Probe& P : Probes) {
    SCOPED_TRACE(testing::Message() << "(" << P.X << ", " << P.Y << ")");
    EXPECT_EQ(SurfaceColour(Frame, P.X, P.Y), P.Colour);
  }
  SDL_FreeSurface(Frame);
}

bool ShownBeforeGraphics = true;
bool ReachedTheEnd = false;

int DrawAndLook() {
  EXPECT_STREQ(SDL_GetWindowTitle(HostWindow()), "VORDELIMUS");
  ShownBeforeGraphics = (SDL_GetWindowFlags(HostWindow()) & SDL_WINDOW_SHOWN) != 0;
  StartGraphics();
  SetBkColor(1);
  SetFillStyle(SolidFill, 4);
  Bar(10, 10, 19, 19);
  PutPixel(639, 479, 14);
  // The first frame goes out with the poll that takes the window's first events.
  Push(EndOfBatch);
  while (!KeyPressed()) {
  }
  ReadUntilEndOfBatch();
  EXPECT_NE(SDL_GetWindowFlags(HostWindow()) & SDL_WINDOW_SHOWN, 0u);
  ExpectSent("first frame", 1, 640, 480,
             {{0, 0, 0x0000AA},
              {9, 9, 0x0000AA},
              {10, 10, 0xAA0000},
              {19, 19, 0xAA0000},
              {20, 19, 0x0000AA},
              {639, 479, 0xFFFF55},
              {638, 479, 0x0000AA}});
  // Neither a wait with nothing drawn nor a moving pointer sends a frame.
  KeysFrom({Motion(200, 100), Motion(201, 101)});
  ExpectSent("nothing drawn", 0, 640, 480, {});
  // A changed rectangle goes out before the program waits for a key.
  SetFillStyle(SolidFill, 2);
  Bar(300, 200, 301, 200);
  KeysFrom({});
  ExpectSent("changed rectangle", 1, 640, 480,
             {{299, 200, 0x0000AA},
              {300, 200, 0x00AA00},
              {301, 200, 0x00AA00},
              {302, 200, 0x0000AA},
              {300, 201, 0x0000AA},
              {10, 10, 0xAA0000}});
  // A new background recolours every pixel of value 0 and nothing else.
  SetBkColor(3);
  KeysFrom({});
  ExpectSent("new background", 1, 640, 480,
             {{0, 0, 0x00AAAA}, {10, 10, 0xAA0000}, {300, 200, 0x00AA00}, {639, 479, 0xFFFF55}});
  // At 1400 x 1000 the picture is doubled, 60 pixels in from the left and 20 from the top, black
  // around it.
  SDL_SetWindowSize(HostWindow(), 1400, 1000);
  KeysFrom({});
  ExpectSent("doubled in a larger window", 1, 1400, 1000,
             {{0, 0, 0x000000},
              {59, 500, 0x000000},
              {700, 19, 0x000000},
              {60, 20, 0x00AAAA},
              {79, 39, 0x00AAAA},
              {80, 40, 0xAA0000},
              {99, 59, 0xAA0000},
              {100, 60, 0x00AAAA},
              {660, 420, 0x00AA00},
              {663, 421, 0x00AA00},
              {664, 421, 0x00AAAA},
              {1338, 978, 0xFFFF55},
              {1339, 979, 0xFFFF55},
              {1340, 979, 0x000000},
              {1339, 980, 0x000000},
              {1399, 999, 0x000000}});
  ReachedTheEnd = true;
  return 0;
}

TEST(SdlHost, FramesSentShowTheFramebufferThroughThePalette) {
  const SentFrames Frames;
  FramesLookedAt = 0;
  ReachedTheEnd = false;
  EXPECT_EQ(RunOnDummyDisplay(DrawAndLook), 0);
  EXPECT_FALSE(ShownBeforeGraphics);
  EXPECT_TRUE(ReachedTheEnd);
}

// The layout follows the window's size as it is when the host presents and maps the pointer,
// whoever changed it: full screen on the dummy display is 1024 x 768, the picture at scale 1
// 192 pixels in and 144 down; a size set while the host was not looking counts from its next
// present on.
std::vector<MouseReading> ReadingsAfterResize;

int FollowTheWindowSize() {
  StartGraphics();
  SetBkColor(1);
  std::uint16_t AX = 0, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  Push(EndOfBatch);
  while (!KeyPressed()) {
  }
  ReadUntilEndOfBatch();
  ExpectSent("windowed", 1, 640, 480, {{0, 0, 0x0000AA}});
  KeysFrom({KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)});
  ExpectSent("full screen", 1, 1024, 768,
             {{191, 143, 0x000000}, {192, 144, 0x0000AA}, {831, 623, 0x0000AA}, {832, 624, 0}});
  Push(Motion(192 + 100, 144 + 50));
  ReadingsAfterResize.push_back(ReadMouse());
  // SDL's own events of the change may bring one more whole frame; what counts is what follows.
  KeysFrom({});
  FramesLookedAt = FramesSent().size();
  // Out of full screen and to 1400 x 1000, the window's events thrown away unseen.
  SDL_SetWindowFullscreen(HostWindow(), 0);
  SDL_SetWindowSize(HostWindow(), 1400, 1000);
  SDL_FlushEvent(SDL_WINDOWEVENT);
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 0, 0);
  KeysFrom({});
  ExpectSent("resized unseen", 1, 1400, 1000,
             {{59, 20, 0x000000}, {60, 20, 0xAA0000}, {62, 20, 0x0000AA}, {1339, 979, 0x0000AA}});
  Push(Motion(60 + 200, 20 + 100));
  ReadingsAfterResize.push_back(ReadMouse());
  ReachedTheEnd = true;
  return 0;
}

TEST(SdlHost, TheLayoutFollowsTheWindowSizeWhoeverChangedIt) {
  const SentFrames Frames;
  FramesLookedAt = 0;
  ReachedTheEnd = false;
  ReadingsAfterResize.clear();
  EXPECT_EQ(RunOnDummyDisplay(FollowTheWindowSize), 0);
  EXPECT_TRUE(ReachedTheEnd);
  ASSERT_EQ(ReadingsAfterResize.size(), 2u);
  EXPECT_EQ(ReadingsAfterResize[0].X, 100);
  EXPECT_EQ(ReadingsAfterResize[0].Y, 50);
  EXPECT_EQ(ReadingsAfterResize[1].X, 100);
  EXPECT_EQ(ReadingsAfterResize[1].Y, 50);
}

// ---- The pointer drawn over the picture --------------------------------------------------------

void CallMouseDriver(std::uint16_t Function, int X = 0, int Y = 0) {
  std::uint16_t AX = Function, BX = 0;
  auto CX = static_cast<std::uint16_t>(X);
  auto DX = static_cast<std::uint16_t>(Y);
  MouseDriverCall(AX, BX, CX, DX);
}

// A blue screen with a red bar over (90, 40)-(130, 80), and the pointer shown at the centre.
void DrawScreenWithPointer() {
  StartGraphics();
  SetBkColor(1);
  SetFillStyle(SolidFill, 4);
  Bar(90, 40, 130, 80);
  CallMouseDriver(0);
  CallMouseDriver(1);
  // The first frame goes out with the poll that takes the window's first events.
  Push(EndOfBatch);
  while (!KeyPressed()) {
  }
  ReadUntilEndOfBatch();
}

// No pixel of the arrow's place (100, 50)-(110, 68) has left the red of the bar.
bool FramebufferUnderArrowIsRed() {
  for (int Y = 50; Y <= 68; ++Y) {
    for (int X = 100; X <= 110; ++X) {
      if (GetPixel(X, Y) != 4 || FramePixels()[static_cast<std::size_t>(Y * ScreenWidth + X)] != 4)
        return false;
    }
  }
  return true;
}

bool FramebufferKeptClean = false;
std::vector<int> CursorStatesDrawn;

int DrawThePointerAndLook() {
  DrawScreenWithPointer();
  CursorStatesDrawn.push_back(SDL_ShowCursor(SDL_QUERY));
  ExpectSent(
      "first frame", 1, 640, 480,
      {{320, 240, 0x000000}, {321, 242, 0xFFFFFF}, {323, 242, 0x0000AA}, {95, 45, 0xAA0000}});
  // MouseMoveTo onto the bar: one small frame with the arrow there and the centre clean again.
  CallMouseDriver(4, 100, 50);
  KeysFrom({});
  ExpectSent("moved by the game", 1, 640, 480,
             {{100, 50, 0x000000},
              {101, 52, 0xFFFFFF},
              {102, 52, 0x000000},
              {103, 52, 0xAA0000},
              {110, 60, 0x000000},
              {320, 240, 0x0000AA},
              {321, 242, 0x0000AA}});
  FramebufferKeptClean = FramebufferUnderArrowIsRed();
  // The player's motion: the same again, with the bar restored under the old place.
  KeysFrom({Motion(200, 100)});
  ExpectSent("moved by the player", 1, 640, 480,
             {{200, 100, 0x000000},
              {201, 102, 0xFFFFFF},
              {100, 50, 0xAA0000},
              {101, 52, 0xAA0000},
              {110, 60, 0xAA0000}});
  // The same place and no drawing: nothing to send.
  KeysFrom({Motion(200, 100)});
  ExpectSent("not moved", 0, 640, 480, {});
  // Hidden, the arrow leaves the picture as it was.
  CallMouseDriver(2);
  KeysFrom({});
  CursorStatesDrawn.push_back(SDL_ShowCursor(SDL_QUERY));
  ExpectSent("hidden", 1, 640, 480, {{200, 100, 0x0000AA}, {201, 102, 0x0000AA}});
  // A hidden pointer moves without a frame, and shows where it went.
  KeysFrom({Motion(300, 200)});
  ExpectSent("moved while hidden", 0, 640, 480, {});
  CallMouseDriver(1);
  KeysFrom({});
  CursorStatesDrawn.push_back(SDL_ShowCursor(SDL_QUERY));
  ExpectSent("shown again", 1, 640, 480, {{300, 200, 0x000000}, {301, 202, 0xFFFFFF}});
  ReachedTheEnd = true;
  return 0;
}

TEST(SdlHost, WhereTheCursorCannotBeWarpedTheArrowIsDrawnOverThePicture) {
  const SentFrames Frames;
  FramesLookedAt = 0;
  ReachedTheEnd = false;
  FramebufferKeptClean = false;
  CursorStatesDrawn.clear();
  EXPECT_EQ(RunOnDummyDisplay(DrawThePointerAndLook, PointerMode::DrawnArrow), 0);
  EXPECT_TRUE(ReachedTheEnd);
  EXPECT_TRUE(FramebufferKeptClean);
  // The host's own cursor stays hidden over the window throughout.
  EXPECT_EQ(CursorStatesDrawn, (std::vector<int>{SDL_DISABLE, SDL_DISABLE, SDL_DISABLE}));
}

int ShowThePointerAndLook() {
  DrawScreenWithPointer();
  ExpectSent("first frame", 1, 640, 480,
             {{320, 240, 0x0000AA}, {321, 242, 0x0000AA}, {95, 45, 0xAA0000}});
  CallMouseDriver(4, 100, 50);
  KeysFrom({Motion(200, 100), Motion(201, 101)});
  ExpectSent("moved", 0, 640, 480, {});
  ReachedTheEnd = true;
  return 0;
}

TEST(SdlHost, WithTheHostCursorNothingIsDrawnAndMotionSendsNoFrame) {
  const SentFrames Frames;
  FramesLookedAt = 0;
  ReachedTheEnd = false;
  EXPECT_EQ(RunOnDummyDisplay(ShowThePointerAndLook, PointerMode::HostCursor), 0);
  EXPECT_TRUE(ReachedTheEnd);
}

TEST(SdlHost, ArrowIsDrawnOnlyWhereTheVideoDriverCannotWarpTheCursor) {
  struct Case {
    const char* Driver;
    bool WaylandSession;
    PointerMode Mode;
  };
  const Case Cases[] = {
      {"wayland", true, PointerMode::DrawnArrow}, {"x11", true, PointerMode::DrawnArrow},
      {"x11", false, PointerMode::HostCursor},    {"windows", false, PointerMode::HostCursor},
      {"dummy", false, PointerMode::HostCursor},  {"kmsdrm", true, PointerMode::HostCursor},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Driver << (C.WaylandSession ? " in Wayland" : ""));
    EXPECT_EQ(PointerModeFor(C.Driver, C.WaylandSession), C.Mode);
  }
}

// ---- Waiting ----------------------------------------------------------------------------------

int PollsBeforeTheKey = 0;
int KeyAfterTheWait = 0;

int PollUntilTyped() {
  StartGraphics();
  // The one other thread: it types Esc a tenth of a second on, while the program polls.
  std::thread Typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Event Esc = KeyDown(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    SDL_PushEvent(&Esc);
  });
  while (!KeyPressed()) ++PollsBeforeTheKey;
  KeyAfterTheWait = static_cast<unsigned char>(ReadKey());
  Typist.join();
  return 0;
}

TEST(SdlHost, PollingWithNothingArrivingSleepsUntilAnEventIsPushed) {
  PollsBeforeTheKey = 0;
  KeyAfterTheWait = 0;
  EXPECT_EQ(RunOnDummyDisplay(PollUntilTyped), 0);
  EXPECT_EQ(KeyAfterTheWait, 27);
  // A poll loop that spun through the tenth of a second would count thousands of polls; one that
  // blocks after its few idle polls wakes with the key.
  EXPECT_LT(PollsBeforeTheKey, 10);
}

}  // namespace
