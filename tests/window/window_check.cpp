// The real program in a real window on the X display in DISPLAY (a bare X server: no window
// manager), checked from outside as a player and a window manager see it:
//   - the start screen, read back from the window, equals the golden start screen pixel for pixel;
//   - after Alt+Enter twice (full screen asked for, which nobody carries out, and left again) the
//     picture is still laid out for the window's true size;
//   - after a loop of Alt+Enter and a storm of pointer motion, steering keys and size changes the
//     program is idle within a second, and the picture is right at two window sizes;
//   - Esc, " Kilépés", WM_DELETE_WINDOW, SIGTERM and SIGHUP each end it with exit code 0, also
//     many times in a row, and nothing is written on standard error.
// Keys, pointer motion and clicks come as the player's do, through the XTEST extension (Player).
// Usage: window_check GAME GOLDEN [--quits N] [--storm-seconds S] [--rate EVENTS_PER_SECOND]
//                     [--altenter-seconds S]
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/golden_picture.h"
#include "support/x11_drive.h"

namespace {

using namespace XDrive;

using GoldenPicture::GameHeight;
using GoldenPicture::GameWidth;
using GoldenPicture::LoadGolden;

int Failures = 0;

void Check(bool Ok, const std::string& What) {
  std::printf("%s: %s\n", Ok ? "ok" : "FAIL", What.c_str());
  std::fflush(stdout);
  if (!Ok) ++Failures;
}

// The window coordinates of the middle of game pixel (X, Y).
void ToWindow(Size S, int X, int Y, int& WX, int& WY) {
  const GoldenPicture::Layout L = GoldenPicture::LayoutFor(S.Width, S.Height);
  WX = L.OffsetX + X * L.Scale + L.Scale / 2;
  WY = L.OffsetY + Y * L.Scale + L.Scale / 2;
}

// Every pixel of the window against the golden picture laid out for the window's size: scaled by a
// whole number, centred, black around it.
void ExpectPicture(Display* X, Window W, const std::vector<unsigned>& Golden, bool MaskClock,
                   const std::string& What) {
  Size S;
  const std::vector<unsigned> Seen = Capture(X, W, S);
  if (Seen.size() != static_cast<std::size_t>(S.Width) * static_cast<std::size_t>(S.Height) ||
      Golden.size() != static_cast<std::size_t>(GameWidth * GameHeight)) {
    Check(false, What + ": no picture read back");
    return;
  }
  const GoldenPicture::Layout L = GoldenPicture::LayoutFor(S.Width, S.Height);
  std::string First;
  const long Wrong = GoldenPicture::Differences(Seen, S.Width, S.Height, Golden, MaskClock, First);
  if (!First.empty()) First = " (" + First + ")";
  char Text[200];
  std::snprintf(Text, sizeof Text, "%s: %dx%d window at scale %d, %ld pixels differ", What.c_str(),
                S.Width, S.Height, L.Scale, Wrong);
  Check(Wrong == 0, Text + First);
}

struct Options {
  std::string Game, Golden;
  int Quits = 200;
  double StormSeconds = 5;
  int Rate = 3000;
  double AltEnterSeconds = 5;
};

Options Parse(int Argc, char** Argv) {
  Options O;
  std::vector<std::string> Plain;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--quits" && I + 1 < Argc) {
      O.Quits = std::atoi(Argv[++I]);
    } else if (A == "--storm-seconds" && I + 1 < Argc) {
      O.StormSeconds = std::atof(Argv[++I]);
    } else if (A == "--rate" && I + 1 < Argc) {
      O.Rate = std::atoi(Argv[++I]);
    } else if (A == "--altenter-seconds" && I + 1 < Argc) {
      O.AltEnterSeconds = std::atof(Argv[++I]);
    } else {
      Plain.push_back(A);
    }
  }
  if (Plain.size() != 2) {
    std::fprintf(stderr,
                 "usage: window_check GAME GOLDEN [--quits N] [--storm-seconds S] "
                 "[--rate N] [--altenter-seconds S]\n");
    std::exit(2);
  }
  O.Game = Plain[0];
  O.Golden = Plain[1];
  return O;
}

// Runs a command to its end; its exit code.
int Run(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  const pid_t Pid = fork();
  if (Pid == 0) {
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  int Ended = 0;
  waitpid(Pid, &Ended, 0);
  return WIFEXITED(Ended) ? WEXITSTATUS(Ended) : -1;
}

// The player's keyboard and pointer: the XTEST extension makes the X server take these for the
// real devices', so they reach the window as a player's do. SDL 3 (which runs under SDL 2's
// interface in sdl2-compat) reads the pointer through XInput 2 and so never sees a pointer event
// another client sends to the window, and SDL takes keys sent to the window for keys of a window
// without the focus. The pointer's places are the window's; the keys go to the window with the
// focus, which with no window manager is the one under the pointer.
class Player {
 public:
  Player(Display* Connection, Window Target) : X(Connection), W(Target) {}

  void Key(KeySym Sym, bool Down) {
    XTestFakeKeyEvent(X, XKeysymToKeycode(X, Sym), Down ? True : False, CurrentTime);
  }
  void Tap(KeySym Sym) {
    Key(Sym, true);
    Key(Sym, false);
  }
  void AltEnter() {
    Key(XK_Alt_L, true);
    Tap(XK_Return);
    Key(XK_Alt_L, false);
  }
  // The pointer to window point (WX, WY), as the player moves it there.
  void Motion(int WX, int WY) {
    int RX = 0, RY = 0;
    Window Child = 0;
    XTranslateCoordinates(X, W, DefaultRootWindow(X), WX, WY, &RX, &RY, &Child);
    XTestFakeMotionEvent(X, DefaultScreen(X), RX, RY, CurrentTime);
  }
  // The left button, where the pointer is.
  void Button(bool Down) { XTestFakeButtonEvent(X, Button1, Down ? True : False, CurrentTime); }

 private:
  Display* X;
  Window W;
};

// Waits for the program's window and for the program to settle on its first picture.
Window Settled(Display* X, const Program& P) {
  const Window W = FindWindow(X, P.Pid);
  if (W != 0) SecondsUntilIdle(P.Pid, 0.3, 20);
  return W;
}

void StormAndLook(Display* X, const Options& O, const std::vector<unsigned>& Golden) {
  const Program P = Start(O.Game);
  const Window W = Settled(X, P);
  Check(W != 0, "the window of the storm run appears");
  if (W == 0) return;
  Sender Send(X, W);
  Player Play(X, W);
  Size S = WindowSize(X, W);
  // The keyboard focus to the board, so that the steering letters move the pointer from cell to
  // cell instead of stepping on the cell under it; Tab is taken with the pointer beside the
  // settings menu, where nothing is highlighted. With no window manager the keyboard focus
  // follows the pointer, which stays over the window from here on.
  int WX = 0, WY = 0;
  ToWindow(S, 320, 240, WX, WY);
  Play.Motion(WX, WY);
  Play.Tap(XK_Tab);
  XSync(X, False);
  SecondsUntilIdle(P.Pid, 0.3, 20);

  // Alt+Enter about every 10 ms, an even number of times, typed as the keyboard types (xdotool
  // through the XTEST extension, to the window with the focus): SDL treats keys sent to the
  // window straight away as coming from a window without the focus, and does less for them.
  const int Toggles = 2 * static_cast<int>(O.AltEnterSeconds * 25);
  std::vector<std::string> Typing = {"xdotool", "key", "--delay", "10"};
  for (int I = 0; I < Toggles; ++I) Typing.emplace_back("alt+Return");
  Check(Run(Typing) == 0, "xdotool types Alt+Enter " + std::to_string(Toggles) + " times");
  // Pointer motion, steering keys and size changes, Rate events a second.
  std::mt19937 Random(7);
  const KeySym Steering[] = {XK_e, XK_x, XK_s, XK_d};
  long Sent = 0;
  const double StormStart = Now();
  while (Now() - StormStart < O.StormSeconds) {
    const long Due = static_cast<long>((Now() - StormStart) * O.Rate);
    for (; Sent < Due; ++Sent) {
      const unsigned Pick = Random() % 10;
      if (Pick < 6) {
        Play.Motion(static_cast<int>(Random() % static_cast<unsigned>(S.Width)),
                    static_cast<int>(Random() % static_cast<unsigned>(S.Height)));
      } else if (Pick < 9) {
        Play.Tap(Steering[Random() % 4]);
      } else {
        S = {400 + static_cast<int>(Random() % 1500), 300 + static_cast<int>(Random() % 700)};
        Send.Resize(S.Width, S.Height);
      }
    }
    XFlush(X);
    Sleep(0.001);
  }
  XSync(X, False);
  const double Idle = SecondsUntilIdle(P.Pid, 1.0, 120);
  char Text[160];
  std::snprintf(Text, sizeof Text,
                "after %d Alt+Enter and %ld events in %.0f s the program is idle %.2f s later",
                Toggles, Sent, O.StormSeconds, Idle);
  Check(Idle >= 0 && Idle < 1.0, Text);
  const long long Before = CpuTicks(P.Pid);
  Sleep(2);
  const long long Used = CpuTicks(P.Pid) - Before;
  Check(Used <= 1, "then uses " + std::to_string(Used * 10) + " ms of processor time in 2 s");

  // The picture at the start size and at scale 1 in a larger window, the pointer beside the menu
  // again so that no entry is highlighted.
  for (const Size Wanted : {Size{1280, 960}, Size{900, 700}}) {
    Send.Resize(Wanted.Width, Wanted.Height);
    XSync(X, False);
    Sleep(0.1);
    ToWindow(Wanted, 320, 240, WX, WY);
    Play.Motion(WX, WY);
    XSync(X, False);
    SecondsUntilIdle(P.Pid, 0.3, 20);
    ExpectPicture(X, W, Golden, true, "the picture after the storm");
  }
  Play.Tap(XK_Escape);
  XSync(X, False);
  const int Code = WaitExit(P.Pid, 10);
  Check(Code == 0, "Esc after the storm ends it with code " + std::to_string(Code));
  Tidy(P);
}

enum class Way { Esc, Kilepes, WindowClosed, Terminated, HungUp };
const char* const WayNames[] = {"Esc", "\" Kilépés\"", "WM_DELETE_WINDOW", "SIGTERM", "SIGHUP"};
constexpr int WayCount = 5;

// Starts the program, ends it the given way; the exit code, and in Errors what it wrote on
// standard error.
int QuitOnce(Display* X, const Options& O, Way How, std::string& Errors) {
  const std::string ErrorFile = "/tmp/vordelimus-window-check.err";
  const Program P = Start(O.Game, ErrorFile);
  const Window W = Settled(X, P);
  if (W == 0) {
    kill(P.Pid, SIGKILL);
    WaitExit(P.Pid, 5);
    Errors = "no window";
    return -3;
  }
  Sender Send(X, W);
  Player Play(X, W);
  const Size S = WindowSize(X, W);
  int WX = 0, WY = 0;
  switch (How) {
    case Way::Esc:
      // The pointer over the window first, so that the keyboard focus is there.
      ToWindow(S, 320, 240, WX, WY);
      Play.Motion(WX, WY);
      Play.Tap(XK_Escape);
      break;
    case Way::Kilepes:
      // The settings menu's last entry: its hit band is y 159 to 170.
      ToWindow(S, 80, 165, WX, WY);
      Play.Motion(WX, WY);
      Play.Button(true);
      Play.Button(false);
      break;
    case Way::WindowClosed:
      Send.Close();
      break;
    case Way::Terminated:
      kill(P.Pid, SIGTERM);
      break;
    case Way::HungUp:
      kill(P.Pid, SIGHUP);
      break;
  }
  XSync(X, False);
  const int Code = WaitExit(P.Pid, 10);
  Errors = ReadFile(ErrorFile);
  std::remove(ErrorFile.c_str());
  Tidy(P);
  return Code;
}

void QuitLoop(Display* X, const Options& O) {
  int Bad = 0;
  for (int I = 0; I < O.Quits; ++I) {
    const Way How = static_cast<Way>(I % WayCount);
    std::string Errors;
    const int Code = QuitOnce(X, O, How, Errors);
    if (Code != 0 || !Errors.empty()) {
      ++Bad;
      std::printf("  quit %d by %s: exit code %d%s%s\n", I + 1, WayNames[I % WayCount], Code,
                  Errors.empty() ? "" : ", standard error: ", Errors.c_str());
    }
  }
  Check(Bad == 0,
        std::to_string(O.Quits - Bad) + " of " + std::to_string(O.Quits) +
            " quits (Esc, \" Kilépés\", WM_DELETE_WINDOW, SIGTERM, SIGHUP by turns) end with "
            "exit code 0 and nothing on standard error");
}

}  // namespace

int main(int Argc, char** Argv) {
  const Options O = Parse(Argc, Argv);
  Display* X = XOpenDisplay(nullptr);
  if (X == nullptr) {
    std::fprintf(stderr, "window_check: cannot open the X display (is DISPLAY set?)\n");
    return 2;
  }
  int Event = 0, Error = 0, Major = 0, Minor = 0;
  if (XTestQueryExtension(X, &Event, &Error, &Major, &Minor) == False) {
    std::fprintf(stderr, "window_check: the X server has no XTEST extension\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const std::vector<unsigned> Golden = LoadGolden(O.Golden);
  Check(Golden.size() == static_cast<std::size_t>(GameWidth * GameHeight),
        "the golden start screen has 640 x 480 pixels");
  // The real pointer at the middle of the screen, where the window opens centred: the game's
  // pointer then rests at the middle of the picture, as in the golden start screen, and with no
  // window manager the keyboard focus follows the pointer into the window.
  XWarpPointer(X, None, DefaultRootWindow(X), 0, 0, 0, 0, DisplayWidth(X, DefaultScreen(X)) / 2,
               DisplayHeight(X, DefaultScreen(X)) / 2);
  XSync(X, False);

  {
    const Program P = Start(O.Game);
    const Window W = Settled(X, P);
    Check(W != 0, "the window appears");
    if (W != 0) {
      // Nothing has reached the game's event handler yet, so the clock still shows 00:00:00.
      ExpectPicture(X, W, Golden, false, "the start screen");
      Sender Send(X, W);
      Player Play(X, W);
      for (int I = 0; I < 2; ++I) {
        Play.AltEnter();
        XSync(X, False);
        SecondsUntilIdle(P.Pid, 0.3, 20);
      }
      ExpectPicture(X, W, Golden, false, "the start screen after Alt+Enter twice");
      Send.Close();
      XSync(X, False);
      const int Code = WaitExit(P.Pid, 10);
      Check(Code == 0, "WM_DELETE_WINDOW ends it with code " + std::to_string(Code));
    }
    Tidy(P);
  }
  StormAndLook(X, O, Golden);
  QuitLoop(X, O);
  XCloseDisplay(X);
  std::printf("%s\n", Failures == 0 ? "window check passed" : "window check FAILED");
  return Failures == 0 ? 0 : 1;
}
