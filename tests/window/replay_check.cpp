// Replays in the real window, looked at from outside under the X server in DISPLAY (replay.sh
// starts one): the won game's replay watched at x16 ends on the headless player's last picture
// (its golden screen), the program uses no processor time while paused or at the end, and Esc
// ends it with 0; a short game played with the pointer under --record and closed leaves a replay
// that --verify plays without a mismatch and that the window plays to its end, on the same
// picture as the recorded window's last.
// Usage: replay_check GAME GOLDEN REPLAY
// Prints each step; exit 0 when all hold, 1 when one does not, 2 when nothing could be tried.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "support/golden_picture.h"
#include "support/x11_drive.h"

namespace {

using namespace XDrive;

int Failures = 0;

void Check(bool Holds, const std::string& What) {
  std::printf("%s: %s\n", Holds ? "ok" : "FAIL", What.c_str());
  if (!Holds) ++Failures;
}

// Keys and buttons through XTEST, as a player's reach the window under the pointer (no window
// manager: the focus follows the pointer).
class Player {
 public:
  Player(Display* Connection, Window Target) : X(Connection), W(Target) {}
  void Tap(KeySym Sym) {
    XTestFakeKeyEvent(X, XKeysymToKeycode(X, Sym), True, CurrentTime);
    XTestFakeKeyEvent(X, XKeysymToKeycode(X, Sym), False, CurrentTime);
    XSync(X, False);
  }
  // The pointer over the game's pixel (GX, GY) as the window lays the picture out now.
  void PointAt(int GX, int GY) {
    const Size S = WindowSize(X, W);
    const GoldenPicture::Layout L = GoldenPicture::LayoutFor(S.Width, S.Height);
    int RX = 0;
    int RY = 0;
    Window Child = 0;
    XTranslateCoordinates(X, W, DefaultRootWindow(X), L.OffsetX + GX * L.Scale + L.Scale / 2,
                          L.OffsetY + GY * L.Scale + L.Scale / 2, &RX, &RY, &Child);
    XTestFakeMotionEvent(X, DefaultScreen(X), RX, RY, CurrentTime);
    XSync(X, False);
  }
  void Click(unsigned Button) {
    XTestFakeButtonEvent(X, Button, True, CurrentTime);
    XSync(X, False);
    Sleep(0.05);
    XTestFakeButtonEvent(X, Button, False, CurrentTime);
    XSync(X, False);
  }

 private:
  Display* X;
  Window W;
};

std::string Title(Display* X, Window W) {
  char* Name = nullptr;
  std::string Text;
  if (XFetchName(X, W, &Name) != 0 && Name != nullptr) {
    Text = Name;
    XFree(Name);
  }
  return Text;
}

// Waits up to Seconds for the window's title to be Wanted.
bool TitleBecomes(Display* X, Window W, const std::string& Wanted, double Seconds) {
  const double Until = Now() + Seconds;
  while (Now() < Until) {
    if (Title(X, W) == Wanted) return true;
    Sleep(0.02);
  }
  std::printf("  the title is '%s', not '%s'\n", Title(X, W).c_str(), Wanted.c_str());
  return false;
}

// The processor time Pid takes over two seconds, in clock ticks.
long long TicksAtRest(pid_t Pid) {
  Sleep(0.3);
  const long long Before = CpuTicks(Pid);
  Sleep(2.0);
  return CpuTicks(Pid) - Before;
}

std::vector<unsigned> Picture(Display* X, Window W, Size& Got) {
  XSync(X, False);
  return Capture(X, W, Got);
}

// Starts GAME with Arguments and waits for its window; 0 when none came.
Window Open(Display* X, const std::string& Game, const std::vector<std::string>& Arguments,
            Program& P) {
  P = Start(Game, "", {}, Arguments);
  if (P.Pid <= 0) return 0;
  const Window W = FindWindow(X, P.Pid);
  if (W == 0) return 0;
  SecondsUntilIdle(P.Pid, 0.3, 20);
  return W;
}

void WatchTheWonGame(Display* X, const std::string& Game, const std::vector<unsigned>& Golden,
                     const std::string& Replay) {
  std::printf("== the won game's replay in the window ==\n");
  Program P;
  const Window W = Open(X, Game, {"--replay", Replay}, P);
  Check(W != 0, "the replay's window appears");
  if (W == 0) return;
  Player Viewer(X, W);
  Viewer.PointAt(320, 240);
  Viewer.Tap(XK_space);
  Check(TitleBecomes(X, W, "VORDELIMUS - replay x1, paused", 5), "Space pauses");
  const long long Paused = TicksAtRest(P.Pid);
  std::printf("  paused: %lld clock ticks of processor time in 2 s\n", Paused);
  Check(Paused <= 1, "paused, the program uses no processor time");
  Viewer.Tap(XK_space);
  for (int I = 0; I < 5; ++I) Viewer.Tap(XK_KP_Add);
  Check(TitleBecomes(X, W, "VORDELIMUS - replay ended", 10), "at x16 the replay plays to its end");
  const long long Ended = TicksAtRest(P.Pid);
  std::printf("  ended: %lld clock ticks of processor time in 2 s\n", Ended);
  Check(Ended <= 1, "at the end, the program uses no processor time");
  Size S;
  const std::vector<unsigned> Seen = Picture(X, W, S);
  std::string First;
  const long Wrong = GoldenPicture::Differences(Seen, S.Width, S.Height, Golden, false, First);
  std::printf("  %dx%d window: %ld pixels differ from the headless player's last frame%s%s\n",
              S.Width, S.Height, Wrong, Wrong > 0 ? ", " : "", First.c_str());
  Check(!Seen.empty() && Wrong == 0, "the last frame is the headless player's, pixel for pixel");
  Viewer.Tap(XK_Escape);
  Check(WaitExit(P.Pid, 5) == 0, "Esc ends the watching with exit code 0");
  Tidy(P);
}

void RecordAndWatch(Display* X, const std::string& Game) {
  std::printf("== a game recorded with --record, and its replay ==\n");
  Program P;
  const Window W = Open(X, Game, {"--record", "run.replay"}, P);
  Check(W != 0, "the recorded game's window appears");
  if (W == 0) return;
  Player Hand(X, W);
  // A cell of the field stepped on, another flagged.
  Hand.PointAt(206, 42);
  Sleep(0.2);
  Hand.Click(Button1);
  Sleep(0.3);
  Hand.PointAt(221, 102);
  Sleep(0.2);
  Hand.Click(Button3);
  SecondsUntilIdle(P.Pid, 0.3, 20);
  Size Recorded;
  const std::vector<unsigned> Before = Picture(X, W, Recorded);
  Check(CloseWindow(X, W, P.Pid, 10) == 0, "the closed window ends the game with 0");
  const std::string File = P.Folder + "/run.replay";
  const std::string Text = ReadFile(File);
  Check(Text.rfind("vordelimus-replay 1\n", 0) == 0, "the run's replay is written: " + File);
  Check(Text.find(" buttons 2\n") != std::string::npos, "it holds the right button's press");
  std::string Verified;
  if (FILE* Out = popen(("'" + Game + "' --verify '" + File + "' 2>&1").c_str(), "r")) {
    char Line[256];
    while (std::fgets(Line, sizeof Line, Out) != nullptr) Verified += Line;
    pclose(Out);
  }
  std::printf("  --verify: %s", Verified.c_str());
  Check(Verified.find("solved: no\n") != std::string::npos &&
            Verified.find("does not match") == std::string::npos,
        "--verify plays it as this program plays (an unsolved field)");
  Program Watching;
  const Window Shown = Open(X, Game, {"--replay", File}, Watching);
  Check(Shown != 0, "its replay's window appears");
  if (Shown == 0) return;
  Player Viewer(X, Shown);
  Viewer.PointAt(320, 240);
  for (int I = 0; I < 4; ++I) Viewer.Tap(XK_KP_Add);
  Check(TitleBecomes(X, Shown, "VORDELIMUS - replay ended", 20), "the replay plays to its end");
  Size S;
  const std::vector<unsigned> After = Picture(X, Shown, S);
  // The replayed pointer is drawn over the picture, where the recorded window showed the host's
  // cursor, which a screenshot leaves out: its arrow is not compared.
  const GoldenPicture::Layout L = GoldenPicture::LayoutFor(S.Width, S.Height);
  long Wrong = 0;
  const bool SameSize = S.Width == Recorded.Width && S.Height == Recorded.Height &&
                        After.size() == Before.size() && !After.empty();
  for (int Y = 0; SameSize && Y < S.Height; ++Y) {
    for (int X1 = 0; X1 < S.Width; ++X1) {
      const int GX = (X1 - L.OffsetX) / L.Scale;
      const int GY = (Y - L.OffsetY) / L.Scale;
      if (GX >= 221 && GX < 221 + 11 && GY >= 102 && GY < 102 + 19) continue;
      const std::size_t At = static_cast<std::size_t>(Y) * static_cast<std::size_t>(S.Width) +
                             static_cast<std::size_t>(X1);
      if (After[At] != Before[At]) ++Wrong;
    }
  }
  std::printf("  %ld pixels differ from the recorded window's last picture\n", Wrong);
  Check(SameSize && Wrong == 0, "the replay ends on the recorded window's last picture");
  Viewer.Tap(XK_Escape);
  Check(WaitExit(Watching.Pid, 5) == 0, "Esc ends it with exit code 0");
  std::remove(File.c_str());
  Tidy(Watching);
  Tidy(P);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: replay_check GAME GOLDEN REPLAY\n");
    return 2;
  }
  const std::string Game = Argv[1];
  const std::vector<unsigned> Golden = GoldenPicture::LoadGolden(Argv[2]);
  Display* X = XOpenDisplay(nullptr);
  int Event = 0, Error = 0, Major = 0, Minor = 0;
  if (X == nullptr || Golden.empty() ||
      XTestQueryExtension(X, &Event, &Error, &Major, &Minor) == False) {
    std::fprintf(stderr, "replay_check: no display with XTEST, or no golden picture %s\n", Argv[2]);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  WatchTheWonGame(X, Game, Golden, Argv[3]);
  RecordAndWatch(X, Game);
  XCloseDisplay(X);
  std::printf("replay check: %d failure(s)\n", Failures);
  return Failures == 0 ? 0 : 1;
}
