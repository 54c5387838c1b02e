// Starting the SDL host and ending it: the video drivers SDL may try, SDL's video started with
// the quit signals held, the host made and installed around the program, and all of it closed
// again in the order it was opened, with the program's exit code.
#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/run_mode.h"
#include "platform/runtime.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_host_internal.h"
#include "platform/sdl/video_start.h"
#include "platform/sdl/x11_window.h"

namespace {

// SDL's video drivers that show nothing on any screen. SDL falls back to them when no display
// answers, and the program would then run on with nobody to see it.
bool ShowsNothing(const std::string& Driver) {
  return Driver == "offscreen" || Driver == "dummy" || Driver == "evdev";
}

// The video drivers SDL may try when nobody named one: every driver that shows a picture.
// Wayland's is left out when nothing names a compositor (neither WAYLAND_DISPLAY nor
// XDG_RUNTIME_DIR), where it cannot connect and its library would only add a line of its own on
// standard error. In a Wayland session (WAYLAND_DISPLAY set) it comes first, before X11 through
// XWayland: on an output of scale 2 the compositor stretches an X window with smoothing (107
// colours in the picture instead of its 8), while the window of its own is sharp at every scale
// (README.md, "Wayland").
std::string DisplayDrivers() {
  const auto Set = [](const char* Name) {
    const char* Value = SDL_getenv(Name);
    return Value != nullptr && *Value != '\0';
  };
  const bool WaylandSession = Set("WAYLAND_DISPLAY");
  const bool WaylandReachable = WaylandSession || Set("XDG_RUNTIME_DIR");
  std::string Drivers;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string Name = SDL_GetVideoDriver(I);
    if (ShowsNothing(Name) || (Name == "wayland" && !WaylandReachable)) continue;
    if (Name == "wayland" && WaylandSession) {
      Drivers = Name + (Drivers.empty() ? "" : ",") + Drivers;
    } else {
      Drivers += (Drivers.empty() ? "" : ",") + Name;
    }
  }
  return Drivers;
}

// SIGHUP passed on as SIGTERM, to the thread it came to: SDL's handler then has the program end
// at its next input poll, as SIGTERM does. The interrupted code keeps its errno.
void PassOnAsTerminate(int /*Signal*/) {
  const int Saved = errno;
  raise(SIGTERM);
  errno = Saved;
}

// SIGTERM and SIGINT, which SDL turns into SDL_QUIT while it is up, and SIGHUP, passed on as
// SIGTERM: the program then ends at its next input poll with exit code 0, never in the middle of
// writing a file. While SDL starts and after it has put the default handlers back, the three
// wait blocked, so that they end the program with 0 then too instead of killing it. A SIGHUP that
// was ignored when the program started (nohup) stays ignored.
class QuitSignalsHeld {
 public:
  QuitSignalsHeld() {
    sigprocmask(SIG_BLOCK, &QuitSignals(), &Before);
    sigaction(SIGHUP, nullptr, &HangUpBefore);
    if (HangUpBefore.sa_handler == SIG_DFL) {
      struct sigaction PassOn {};
      PassOn.sa_handler = PassOnAsTerminate;
      sigemptyset(&PassOn.sa_mask);
      sigaction(SIGHUP, &PassOn, nullptr);
    }
  }
  ~QuitSignalsHeld() {
    // One that came in the meantime has been answered: the program is ending anyway.
    const timespec Now{0, 0};
    while (sigtimedwait(&QuitSignals(), nullptr, &Now) > 0) {
    }
    sigaction(SIGHUP, &HangUpBefore, nullptr);
    sigprocmask(SIG_SETMASK, &Before, nullptr);
  }
  QuitSignalsHeld(const QuitSignalsHeld&) = delete;
  QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

  // Lets SDL's handlers have them; one that waited is delivered now.
  void Release() const { sigprocmask(SIG_UNBLOCK, &QuitSignals(), nullptr); }
  void Hold() const { sigprocmask(SIG_BLOCK, &QuitSignals(), nullptr); }

 private:
  sigset_t Before;
  struct sigaction HangUpBefore {};
};

int RunWithSdlHostIn(int (*Program)(), std::optional<PointerMode> Mode, const RunRequest& Request) {
  const QuitSignalsHeld Signals;
  const X11QuietAboutWindowsGone Quiet;
  // Without this SDL probes a GL driver for an accelerated window surface: 100 ms of start-up,
  // 100 MB and 30 threads for a picture the processor scales in a millisecond. (Under Wayland,
  // which has no other surface, StartSdlVideo turns it back on.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A driver asked for by name (SDL_VIDEODRIVER) is SDL's business, the dummy driver of the tests
  // among them; otherwise only a display that shows the window will do.
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool DriverAsked = Asked != nullptr && *Asked != '\0';
  if (!DriverAsked) {
    const std::string Drivers = DisplayDrivers();
    // An empty hint would let SDL choose again, off-screen drivers and all.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, Drivers.empty() ? "none" : Drivers.c_str(),
                            SDL_HINT_OVERRIDE);
  }
  if (StartSdlVideo() != 0) {
    if (DriverAsked) {
      std::fprintf(stderr, "vordelimus: cannot open the display: %s\n", SDL_GetError());
    } else {
      std::fprintf(stderr,
                   "vordelimus: cannot open a display (%s): start it in an X or Wayland session, "
                   "or name SDL's video driver, e.g. SDL_VIDEODRIVER=kmsdrm on a console\n",
                   SDL_GetError());
    }
    return 1;
  }
  Signals.Release();
  // Decided once, from the video driver SDL opened: see PointerModeFor.
  const char* WaylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
  const bool WaylandSession = WaylandDisplay != nullptr && *WaylandDisplay != '\0';
  // A replay's pointer is drawn where the replay has it: the host's cursor stays the viewer's.
  const bool Watching = Request.What == RunRequest::Mode::Watch;
  SdlHost TheHost(Mode       ? *Mode
                  : Watching ? PointerMode::DrawnArrow
                             : PointerModeFor(SDL_GetCurrentVideoDriver(), WaylandSession),
                  Watching);
  if (!TheHost.Open()) {
    std::fprintf(stderr, "vordelimus: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  UseHost(&TheHost);
  const int Code = RunAsAsked(TheHost, &TheHost, Program, Request);
  Signals.Hold();
  UseHost(nullptr);
  TheHost.Close();
  SDL_Quit();
  return Code;
}

}  // namespace

PointerMode PointerModeFor(const char* VideoDriver, bool WaylandSession) {
  // A Wayland compositor lets no client move a visible pointer: SDL's "wayland" driver cannot
  // warp, and X11 clients under XWayland (WAYLAND_DISPLAY set) get their warps ignored. There the
  // keyboard steering would move the game's pointer away from the cursor the player sees, so the
  // arrow is drawn at the game's pointer instead. Elsewhere the host's cursor is warped and
  // pointer motion costs no frame.
  const std::string Driver = VideoDriver != nullptr ? VideoDriver : "";
  if (Driver == "wayland" || (Driver == "x11" && WaylandSession)) return PointerMode::DrawnArrow;
  return PointerMode::HostCursor;
}

int RunWithSdlHost(int (*Program)()) {
  return RunWithSdlHostIn(Program, std::nullopt, RunRequest{});
}

int RunWithSdlHost(int (*Program)(), PointerMode Mode) {
  return RunWithSdlHostIn(Program, Mode, RunRequest{});
}

int RunWithSdlHost(int (*Program)(), const RunRequest& Request) {
  return RunWithSdlHostIn(Program, std::nullopt, Request);
}
