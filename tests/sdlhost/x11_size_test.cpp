// The window's size under a real X server (an Xvfb of the test's own, with no window manager: the
// test plays the window manager's part through a connection of its own). Whatever order of
// configure events the window manager sends, and whatever SDL believes meanwhile, the host
// presents the whole picture laid out for the window's true size, and reads the pointer through
// that same layout. Skipped where Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/x11_window.h"
#include "support/sdl_window.h"

namespace {

constexpr int ScreenW = 1920;
constexpr int ScreenH = 1080;

// An Xvfb on the first free display from VORDELIMUS_TEST_X_DISPLAY on (50 unless set), ready once
// it has written its number to the pipe -displayfd names. It does not reset when its last client
// leaves, so that the next run of the host never meets a server in the middle of its reset.
class Xvfb {
 public:
  // Each test starts at a display of its own (Offset), ten above the other's, so that none takes
  // the number of a server that has only just been stopped.
  explicit Xvfb(int Offset) {
    const char* From = std::getenv("VORDELIMUS_TEST_X_DISPLAY");
    const int First = (From != nullptr ? std::atoi(From) : 50) + Offset;
    for (int Number = First; Number < First + 10 && Display.empty(); ++Number) TryOn(Number);
  }
  // A server that has not gone two seconds after SIGTERM (seen on a busy machine, asleep in its
  // wait as if the signal had not come) is killed.
  ~Xvfb() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    for (int Tries = 0; Tries < 200; ++Tries) {
      if (waitpid(Pid, nullptr, WNOHANG) == Pid) return;
      usleep(10000);
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", or empty when no Xvfb could be started.
  std::string Display;

 private:
  void TryOn(int Number) {
    int Ready[2];
    if (pipe(Ready) != 0) return;
    const std::string Name = ":" + std::to_string(Number);
    const std::string Fd = std::to_string(Ready[1]);
    const std::string Screen = std::to_string(ScreenW) + "x" + std::to_string(ScreenH) + "x24";
    const pid_t Child = fork();
    if (Child == 0) {
      close(Ready[0]);
      const int Null = open("/dev/null", O_RDWR);
      dup2(Null, 1);
      dup2(Null, 2);
      execlp("Xvfb", "Xvfb", Name.c_str(), "-displayfd", Fd.c_str(), "-screen", "0", Screen.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(Ready[1]);
    char Text[16] = {};
    pollfd Wait{Ready[0], POLLIN, 0};
    // Nothing within ten seconds, or the pipe closed: that display is taken, or there is no Xvfb.
    const bool Answered = poll(&Wait, 1, 10000) == 1 && read(Ready[0], Text, sizeof Text - 1) > 0;
    close(Ready[0]);
    if (Answered) {
      Pid = Child;
      Display = Name;
      return;
    }
    kill(Child, SIGTERM);
    waitpid(Child, nullptr, 0);
  }
  pid_t Pid = -1;
};

struct Size {
  int W, H;
};

// What a window manager does with the window when asked for full screen, or to leave it: sends
// a configure event of its own at a size (Sent), or resizes the window (Resized).
struct Step {
  enum { Sent, Resized } What;
  Size To;
};

struct Behaviour {
  const char* Name;
  std::vector<Step> Enter, Leave;
};

constexpr Size Windowed{1280, 960};
constexpr Size Full{ScreenW, ScreenH};

const Behaviour Behaviours[] = {
    // fluxbox: a configure at the old size first, then the new size and a configure at it.
    {"fluxbox",
     {{Step::Sent, Windowed}, {Step::Resized, Full}, {Step::Sent, Full}},
     {{Step::Sent, Full}, {Step::Resized, Windowed}, {Step::Sent, Windowed}}},
    // The old size after the new one, as SDL read fluxbox's when a round trip of its own had
    // taken in the first of them.
    {"old size last", {{Step::Resized, Full}, {Step::Sent, Windowed}}, {{Step::Resized, Windowed}}},
    // A window manager that answers with the new size only.
    {"plain", {{Step::Resized, Full}}, {{Step::Resized, Windowed}}},
    // One that does not give the window back: SDL believes the windowed size it asked for.
    {"keeps full screen", {{Step::Resized, Full}}, {}},
    // None at all: SDL believes the full-screen size it asked for.
    {"none", {}, {}},
};

const Behaviour* Current = nullptr;
Display* Wm = nullptr;  // the test's own connection, as the window manager's
::Window Ours = 0;
Size Place{0, 0};  // where the window stands, counted from the root

void Carry(const std::vector<Step>& Steps) {
  for (const Step& S : Steps) {
    if (S.What == Step::Resized) {
      // A window manager puts a full-screen window at the corner, and a windowed one back.
      Place = S.To.W == Full.W ? Size{0, 0} : Size{(ScreenW - S.To.W) / 2, (ScreenH - S.To.H) / 2};
      XMoveResizeWindow(Wm, Ours, Place.W, Place.H, static_cast<unsigned>(S.To.W),
                        static_cast<unsigned>(S.To.H));
    } else {
      XEvent E{};
      E.xconfigure.type = ConfigureNotify;
      E.xconfigure.event = Ours;
      E.xconfigure.window = Ours;
      E.xconfigure.x = Place.W;
      E.xconfigure.y = Place.H;
      E.xconfigure.width = S.To.W;
      E.xconfigure.height = S.To.H;
      XSendEvent(Wm, Ours, False, StructureNotifyMask, &E);
    }
  }
  XSync(Wm, False);
}

// The host handles whatever has come, presents the frame that changed, and settles. A round trip
// on SDL's own connection first: the X server may not yet have sent it the events of the
// changes just made, on a busy machine.
void Settle() {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(HostWindow(), &Info) == SDL_TRUE) XSync(Info.info.x11.display, False);
  for (int I = 0; I < 3; ++I) {
    // A change to the frame makes the host present, and measure the window, between its pumps.
    SetFillStyle(SolidFill, 1);
    Bar(0, 0, 0, 0);
    PollHost(false);
    SDL_Delay(20);
    PollHost(false);
  }
}

struct Seen {
  std::string Stage;
  Size Window{0, 0};
  long WrongPixels = -1;
  int PointerX = -1, PointerY = -1;
  GamePoint Expected;
};
std::vector<Seen> Looks;

// The window's picture against a blue 640 x 480 laid out for the window's true size, the X
// server's (whatever the window manager, or SDL where there is none, made of it), and the pointer
// put at a window point read back through that layout. Only the part of the window on the screen
// can be read back: without a window manager SDL may leave a window that left full screen at its
// old place with the screen's size.
void Look(const std::string& Stage) {
  Seen Look;
  Look.Stage = Stage;
  XWindowAttributes A;
  XGetWindowAttributes(Wm, Ours, &A);
  Look.Window = {A.width, A.height};
  const PictureLayout Layout = LayoutFor(A.width, A.height);
  const int Left = std::max(0, -A.x);
  const int Top = std::max(0, -A.y);
  const int Right = std::min(A.width, ScreenW - A.x);
  const int Bottom = std::min(A.height, ScreenH - A.y);
  XImage* Image = nullptr;
  if (A.map_state == IsViewable && Right > Left && Bottom > Top) {
    Image = XGetImage(Wm, Ours, Left, Top, static_cast<unsigned>(Right - Left),
                      static_cast<unsigned>(Bottom - Top), AllPlanes, ZPixmap);
  }
  if (Image != nullptr) {
    Look.WrongPixels = 0;
    for (int Y = Top; Y < Bottom; ++Y) {
      for (int X = Left; X < Right; ++X) {
        const bool Inside = X >= Layout.OffsetX && X < Layout.OffsetX + 640 * Layout.Scale &&
                            Y >= Layout.OffsetY && Y < Layout.OffsetY + 480 * Layout.Scale;
        const unsigned long Want = Inside ? 0x0000AAul : 0;
        if ((XGetPixel(Image, X - Left, Y - Top) & 0xFFFFFFul) != Want) ++Look.WrongPixels;
      }
    }
    XDestroyImage(Image);
  }
  // A point right of the middle: at another scale or offset it is another game pixel.
  const GamePoint At = GameToTarget(Layout, 500, 300);
  Look.Expected = TargetToGame(Layout, At.X + 1, At.Y - 1);
  XWarpPointer(Wm, None, Ours, 0, 0, 0, 0, At.X + 1, At.Y - 1);
  XSync(Wm, False);
  Settle();
  std::uint16_t AX = 3, BX = 0, CX = 0, DX = 0;
  MouseDriverCall(AX, BX, CX, DX);
  Look.PointerX = CX;
  Look.PointerY = DX;
  Looks.push_back(Look);
}

void AltEnter() {
  SDL_Event Event{};
  Event.type = SDL_KEYDOWN;
  Event.key.state = SDL_PRESSED;
  Event.key.keysym.sym = SDLK_RETURN;
  Event.key.keysym.scancode = SDL_SCANCODE_RETURN;
  Event.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&Event);
  PollHost(false);
}

int ToggleUnderCurrentBehaviour() {
  int Driver = 0;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
  SetBkColor(1);
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(HostWindow(), &Info) != SDL_TRUE) return 2;
  Ours = Info.info.x11.window;
  Wm = XOpenDisplay(nullptr);
  if (Wm == nullptr) return 3;
  Settle();
  Place = {(ScreenW - Windowed.W) / 2, (ScreenH - Windowed.H) / 2};
  Look("opened");
  AltEnter();
  Carry(Current->Enter);
  Settle();
  Look("full screen asked for");
  AltEnter();
  Carry(Current->Leave);
  Settle();
  Look("full screen left");
  XCloseDisplay(Wm);
  Wm = nullptr;
  return 0;
}

TEST(X11WindowSize, AnyOrderOfConfiguresShowsTheWholePictureAndReadsThePointerThroughIt) {
  const Xvfb Server{0};
  if (Server.Display.empty()) GTEST_SKIP() << "no Xvfb could be started (is xvfb installed?)";
  setenv("DISPLAY", Server.Display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  for (const Behaviour& B : Behaviours) {
    SCOPED_TRACE(B.Name);
    Current = &B;
    Looks.clear();
    ClearKeyBuffer();
    ResetMouseDriverState();
    // The host's cursor, warped by the X server: the picture holds no arrow.
    EXPECT_EQ(RunWithSdlHost(ToggleUnderCurrentBehaviour, PointerMode::HostCursor), 0);
    ASSERT_EQ(Looks.size(), 3u);
    for (const Seen& L : Looks) {
      SCOPED_TRACE(L.Stage);
      EXPECT_EQ(L.WrongPixels, 0) << "in a " << L.Window.W << "x" << L.Window.H << " window";
      EXPECT_EQ(L.PointerX, L.Expected.X);
      EXPECT_EQ(L.PointerY, L.Expected.Y);
    }
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// SDL takes the window's size from the configure events it reads, the last one winning. The
// host holds back all but the first of each batch and puts the last back before SDL's next pump;
// where a round trip outside SDL's pump read the batch, the first still waits in the queue, and
// SDL must not read it after the last.
TEST(X11WindowSize, TheLastConfigureOfABatchWinsHoweverTheBatchWasRead) {
  const Xvfb Server{10};
  if (Server.Display.empty()) GTEST_SKIP() << "no Xvfb could be started (is xvfb installed?)";
  setenv("DISPLAY", Server.Display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  SDL_Window* Window = SDL_CreateWindow("size", 0, 0, 700, 500, SDL_WINDOW_RESIZABLE);
  ASSERT_NE(Window, nullptr) << SDL_GetError();
  X11Window X11;
  X11.Bind(Window, 16);
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(Window, &Info), SDL_TRUE);
  Display* Other = XOpenDisplay(nullptr);
  ASSERT_NE(Other, nullptr);
  const auto Pump = [&] { X11.Poll(); };
  const auto PumpUntilSize = [&](int WantW, int WantH) {
    int W = 0;
    int H = 0;
    for (int Tries = 0; Tries < 200; ++Tries) {
      Pump();
      SDL_GetWindowSize(Window, &W, &H);
      if (W == WantW && H == WantH) break;
      SDL_Delay(10);
    }
    for (int More = 0; More < 10; ++More) {
      SDL_Delay(10);
      Pump();
    }
  };
  Pump();
  for (const bool ReadByRoundTrip : {false, true}) {
    SCOPED_TRACE(ReadByRoundTrip ? "read by a round trip" : "read by SDL's pump");
    for (const Size To : {Size{800, 600}, Size{1000, 700}, Size{900, 650}}) {
      XResizeWindow(Other, Info.info.x11.window, static_cast<unsigned>(To.W),
                    static_cast<unsigned>(To.H));
    }
    XSync(Other, False);
    int W = 0;
    int H = 0;
    if (ReadByRoundTrip) X11.TrueSize(W, H);
    // The server sends the batch to SDL's connection in its own time: pumped until the last size
    // is there (or two seconds have passed), then a while longer, in which no earlier size of
    // the batch may come after it.
    PumpUntilSize(900, 650);
    SDL_GetWindowSize(Window, &W, &H);
    EXPECT_EQ(W, 900);
    EXPECT_EQ(H, 650);
    XResizeWindow(Other, Info.info.x11.window, 700, 500);
    XSync(Other, False);
    PumpUntilSize(700, 500);
  }
  XCloseDisplay(Other);
  X11.Unbind();
  SDL_DestroyWindow(Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
#endif
