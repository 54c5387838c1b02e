// The storm benchmark: feeds the game's real window input far beyond human rates, straight to the
// window (XSendEvent) from this X client: by default 100,000 events a second for ten seconds,
// six in ten pointer motions, three key taps of the steering letters (after Tab, so that they
// move the pointer over the board) and one size change. Then it prints the program's peak
// resident memory and how long after the storm it was still busy.
// Usage: bench_storm [--rate N] [--seconds S] GAME   (on the X display in DISPLAY)
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "support/x11_drive.h"

using namespace XDrive;

int main(int Argc, char** Argv) {
  int Rate = 100000;
  double Seconds = 10;
  std::string Game;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--rate" && I + 1 < Argc) {
      Rate = std::atoi(Argv[++I]);
    } else if (A == "--seconds" && I + 1 < Argc) {
      Seconds = std::atof(Argv[++I]);
    } else {
      Game = A;
    }
  }
  if (Game.empty()) {
    std::fprintf(stderr, "usage: bench_storm [--rate N] [--seconds S] GAME\n");
    return 2;
  }
  // The game runs in a folder of its own, so its path must not be relative.
  if (char* Full = realpath(Game.c_str(), nullptr)) {
    Game = Full;
    std::free(Full);
  }
  Display* X = XOpenDisplay(nullptr);
  if (X == nullptr) {
    std::fprintf(stderr, "bench_storm: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Program P = Start(Game);
  const Window W = FindWindow(X, P.Pid);
  if (W == 0) {
    std::fprintf(stderr, "bench_storm: no window from %s\n", Game.c_str());
    return 1;
  }
  SecondsUntilIdle(P.Pid, 0.3, 20);
  const long StartKb = StatusField(P.Pid, "VmHWM");
  Sender Send(X, W);
  Size S = WindowSize(X, W);
  Send.Motion(S.Width / 2, S.Height / 2);
  Send.Tap(XK_Tab);
  XSync(X, False);
  SecondsUntilIdle(P.Pid, 0.3, 20);

  std::mt19937 Random(11);
  const KeySym Steering[] = {XK_e, XK_x, XK_s, XK_d};
  long Sent = 0;
  const double Begin = Now();
  while (Now() - Begin < Seconds) {
    const long Due = static_cast<long>((Now() - Begin) * Rate);
    for (; Sent < Due; ++Sent) {
      const unsigned Pick = Random() % 10;
      if (Pick < 6) {
        Send.Motion(static_cast<int>(Random() % static_cast<unsigned>(S.Width)),
                    static_cast<int>(Random() % static_cast<unsigned>(S.Height)));
      } else if (Pick < 9) {
        // A tap is two events.
        Send.Tap(Steering[Random() % 4]);
        ++Sent;
      } else {
        S = {400 + static_cast<int>(Random() % 1500), 300 + static_cast<int>(Random() % 700)};
        Send.Resize(S.Width, S.Height);
      }
    }
    XFlush(X);
    Sleep(0.0005);
  }
  const double SentFor = Now() - Begin;
  // Every request of ours is through the server; from here on nothing more arrives.
  XSync(X, False);
  const double Drained = Now() - Begin;
  const double CatchUp = SecondsUntilIdle(P.Pid, 1.0, 120);
  const long PeakKb = StatusField(P.Pid, "VmHWM");
  const long RestKb = StatusField(P.Pid, "VmRSS");
  Send.Close();
  XSync(X, False);
  const int Code = WaitExit(P.Pid, 10);
  Tidy(P);
  XCloseDisplay(X);

  std::printf("\n| storm | figure | target |\n|---|---|---|\n");
  std::printf(
      "| events sent | %ld in %.1f s (%.0f a second; the server took them all in %.1f s) "
      "| |\n",
      Sent, SentFor, Sent / SentFor, Drained);
  std::printf(
      "| peak resident memory (VmHWM) | %.1f MB (%.1f MB before the storm, %.1f MB after) "
      "| under 30 MB |\n",
      PeakKb / 1024.0, StartKb / 1024.0, RestKb / 1024.0);
  if (CatchUp < 0) {
    std::printf("| time to catch up | still busy after 120 s | under 1 s |\n");
  } else {
    std::printf("| time to catch up | %.2f s | under 1 s |\n", CatchUp);
  }
  std::printf("| exit code after the window is closed | %d | 0 |\n", Code);
  std::printf(
      "\nCatching up: from the moment the server has taken every event until the "
      "program's processor time stops moving (schedstat, for a second).\n");
  return 0;
}
