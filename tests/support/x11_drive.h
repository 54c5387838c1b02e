// Driving the real program in a real X window from outside, as a player and a window manager
// would: start it in a fresh folder, find its window, send it keys, pointer motion and size
// changes, close it, read its picture back, and watch its processor time and memory in /proc.
// Shared by the window checks under tests/window and the benchmarks under bench/ (the storm and
// bench_measure).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace XDrive {

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void Sleep(double Seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

// Sending to a window that has just closed fails on the server's side; the sender carries on.
inline int IgnoreErrors(Display* /*X*/, XErrorEvent* /*Error*/) {
  return 0;
}

struct Program {
  pid_t Pid = -1;
  std::string Folder;
};

// Starts Path in a fresh temporary folder, which stands in as its XDG_DATA_HOME too (so that no
// toplist.dat of the player's is touched), with standard error going to ErrorFile when one is
// named. Environment changes the program's environment: "NAME=VALUE" sets NAME, a bare "NAME"
// removes it; Arguments follow the program's name on its command line. Pid is -1 when it cannot
// start.
inline Program Start(const std::string& Path, const std::string& ErrorFile = "",
                     const std::vector<std::string>& Environment = {},
                     const std::vector<std::string>& Arguments = {}) {
  Program P;
  char Template[] = "/tmp/vordelimus-drive-XXXXXX";
  if (mkdtemp(Template) == nullptr) return P;
  P.Folder = Template;
  P.Pid = fork();
  if (P.Pid == 0) {
    if (chdir(P.Folder.c_str()) != 0) _exit(126);
    // The program makes its data folder and table at start-up: here, not the player's.
    setenv("XDG_DATA_HOME", P.Folder.c_str(), 1);
    for (const std::string& Setting : Environment) {
      const std::size_t Equals = Setting.find('=');
      if (Equals == std::string::npos) {
        unsetenv(Setting.c_str());
      } else {
        setenv(Setting.substr(0, Equals).c_str(), Setting.substr(Equals + 1).c_str(), 1);
      }
    }
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    if (!ErrorFile.empty()) {
      const int Errors = open(ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(Errors, 2);
    }
    std::vector<char*> Argv{const_cast<char*>(Path.c_str())};
    for (const std::string& Argument : Arguments)
      Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    execv(Path.c_str(), Argv.data());
    _exit(127);
  }
  return P;
}

inline void Tidy(const Program& P) {
  std::remove((P.Folder + "/toplist.dat").c_str());
  std::remove((P.Folder + "/vordelimus/toplist.dat").c_str());
  rmdir((P.Folder + "/vordelimus").c_str());
  rmdir(P.Folder.c_str());
}

// The exit code once the program ends within Seconds; -1 when it did not (it is then killed), -2
// when a signal ended it.
inline int WaitExit(pid_t Pid, double Seconds) {
  const double Until = Now() + Seconds;
  while (Now() < Until) {
    int Ended = 0;
    if (waitpid(Pid, &Ended, WNOHANG) == Pid) {
      return WIFEXITED(Ended) ? WEXITSTATUS(Ended) : -2;
    }
    Sleep(0.002);
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
  return -1;
}

inline bool OwnedBy(Display* X, Window W, pid_t Pid) {
  const Atom NetWmPid = XInternAtom(X, "_NET_WM_PID", False);
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  bool Match = false;
  if (XGetWindowProperty(X, W, NetWmPid, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                         &Data) == Success &&
      Data != nullptr) {
    if (Format == 32 && Count == 1) {
      Match = *reinterpret_cast<unsigned long*>(Data) == static_cast<unsigned long>(Pid);
    }
    XFree(Data);
  }
  return Match;
}

// The program's mapped top-level window, or 0 when none appears within ten seconds.
inline Window FindWindow(Display* X, pid_t Pid) {
  for (int Try = 0; Try < 2000; ++Try) {
    Window Root = 0, Parent = 0;
    Window* Kids = nullptr;
    unsigned Count = 0;
    Window Found = 0;
    if (XQueryTree(X, DefaultRootWindow(X), &Root, &Parent, &Kids, &Count) != 0) {
      for (unsigned I = 0; I < Count && Found == 0; ++I) {
        XWindowAttributes A;
        if (XGetWindowAttributes(X, Kids[I], &A) != 0 && A.map_state == IsViewable &&
            OwnedBy(X, Kids[I], Pid)) {
          Found = Kids[I];
        }
      }
      if (Kids != nullptr) XFree(Kids);
    }
    if (Found != 0) return Found;
    Sleep(0.005);
  }
  return 0;
}

inline std::string ReadFile(const std::string& Path) {
  std::ifstream File(Path);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

// Nanoseconds the process has spent on the processor.
inline long long CpuNs(pid_t Pid) {
  // The game runs on one thread, whose schedstat is the process's own.
  long long Ns = 0;
  std::istringstream(ReadFile("/proc/" + std::to_string(Pid) + "/schedstat")) >> Ns;
  return Ns;
}

// utime + stime from /proc/PID/stat, in clock ticks.
inline long long CpuTicks(pid_t Pid) {
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  const std::size_t Close = Stat.rfind(')');
  if (Close == std::string::npos) return 0;
  std::istringstream Fields(Stat.substr(Close + 2));
  std::string Field;
  long long Utime = 0, Stime = 0;
  for (int Index = 3; Fields >> Field; ++Index) {
    if (Index == 14) Utime = std::stoll(Field);
    if (Index == 15) {
      Stime = std::stoll(Field);
      break;
    }
  }
  return Utime + Stime;
}

// A number of /proc/PID/status: VmHWM and VmRSS in kB, Threads.
inline long StatusField(pid_t Pid, const std::string& Key) {
  std::istringstream Lines(ReadFile("/proc/" + std::to_string(Pid) + "/status"));
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (Line.rfind(Key + ":", 0) == 0) return std::stol(Line.substr(Key.size() + 1));
  }
  return 0;
}

// Seconds from now until the process has stopped using the processor: the last moment its
// processor time moved by more than a millisecond, once it has then stood still for Quiet seconds.
// Negative when it is still busy after Limit seconds.
inline double SecondsUntilIdle(pid_t Pid, double Quiet = 1.0, double Limit = 120) {
  const double Start = Now();
  double LastBusy = Start;
  long long Seen = CpuNs(Pid);
  while (Now() - LastBusy < Quiet) {
    if (Now() - Start > Limit) return -1;
    Sleep(0.01);
    const long long Cpu = CpuNs(Pid);
    if (Cpu - Seen > 1'000'000) LastBusy = Now();
    Seen = Cpu;
  }
  return LastBusy - Start;
}

// Input sent straight to the window (XSendEvent), with a clock of its own in the events: SDL
// takes a key release followed by a press of the same key at the same time for the keyboard's
// auto-repeat. SDL 3, and so SDL 2's interface over it (sdl2-compat), reads the pointer through
// XInput 2 and takes none of the pointer events sent this way; the window check types and points
// through XTEST instead (tests/window/window_check.cpp).
class Sender {
 public:
  Sender(Display* Connection, Window Target) : X(Connection), W(Target) {}

  void Key(KeySym Sym, bool Down, unsigned Modifiers = 0) {
    XEvent E{};
    E.xkey.type = Down ? KeyPress : KeyRelease;
    E.xkey.display = X;
    E.xkey.window = W;
    E.xkey.root = DefaultRootWindow(X);
    E.xkey.time = Tick();
    E.xkey.state = Modifiers;
    E.xkey.keycode = XKeysymToKeycode(X, Sym);
    E.xkey.same_screen = True;
    XSendEvent(X, W, True, Down ? KeyPressMask : KeyReleaseMask, &E);
  }
  void Tap(KeySym Sym, unsigned Modifiers = 0) {
    Key(Sym, true, Modifiers);
    Key(Sym, false, Modifiers);
  }
  void AltEnter() {
    Key(XK_Alt_L, true);
    Tap(XK_Return, Mod1Mask);
    Key(XK_Alt_L, false, Mod1Mask);
  }
  void Motion(int WX, int WY) {
    XEvent E{};
    E.xmotion.type = MotionNotify;
    E.xmotion.display = X;
    E.xmotion.window = W;
    E.xmotion.root = DefaultRootWindow(X);
    E.xmotion.time = Tick();
    E.xmotion.x = WX;
    E.xmotion.y = WY;
    E.xmotion.same_screen = True;
    XSendEvent(X, W, True, PointerMotionMask, &E);
  }
  void Button(int WX, int WY, bool Down) {
    XEvent E{};
    E.xbutton.type = Down ? ButtonPress : ButtonRelease;
    E.xbutton.display = X;
    E.xbutton.window = W;
    E.xbutton.root = DefaultRootWindow(X);
    E.xbutton.time = Tick();
    E.xbutton.x = WX;
    E.xbutton.y = WY;
    E.xbutton.button = Button1;
    E.xbutton.state = Down ? 0 : Button1Mask;
    E.xbutton.same_screen = True;
    XSendEvent(X, W, True, Down ? ButtonPressMask : ButtonReleaseMask, &E);
  }
  // The real pointer, moved over the window as the player moves it.
  void Pointer(int WX, int WY) { XWarpPointer(X, None, W, 0, 0, 0, 0, WX, WY); }
  void Resize(int Width, int Height) {
    XResizeWindow(X, W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  }
  // WM_DELETE_WINDOW, as a window manager closes a window.
  void Close() {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
    E.xclient.data.l[1] = CurrentTime;
    XSendEvent(X, W, False, NoEventMask, &E);
  }

 private:
  Time Tick() { return Clock += 5; }
  Display* X;
  Window W;
  Time Clock = 1000;
};

// Closes window W as a window manager does (WM_DELETE_WINDOW) and waits up to Seconds for Pid
// to end: its exit code as WaitExit gives it.
inline int CloseWindow(Display* X, Window W, pid_t Pid, double Seconds) {
  Sender(X, W).Close();
  XFlush(X);
  return WaitExit(Pid, Seconds);
}

struct Size {
  int Width = 0;
  int Height = 0;
};

inline Size WindowSize(Display* X, Window W) {
  XWindowAttributes A;
  if (XGetWindowAttributes(X, W, &A) == 0) return {};
  return {A.width, A.height};
}

// The window's picture as 0xRRGGBB, row by row.
inline std::vector<unsigned> Capture(Display* X, Window W, Size& Got) {
  Got = WindowSize(X, W);
  std::vector<unsigned> Pixels;
  XImage* Image = XGetImage(X, W, 0, 0, static_cast<unsigned>(Got.Width),
                            static_cast<unsigned>(Got.Height), AllPlanes, ZPixmap);
  if (Image == nullptr) return Pixels;
  Pixels.reserve(static_cast<std::size_t>(Got.Width) * static_cast<std::size_t>(Got.Height));
  for (int Y = 0; Y < Got.Height; ++Y) {
    for (int X1 = 0; X1 < Got.Width; ++X1) {
      const unsigned long P = XGetPixel(Image, X1, Y);
      const unsigned R = static_cast<unsigned>((P & Image->red_mask) >> 16) & 0xFF;
      const unsigned G = static_cast<unsigned>((P & Image->green_mask) >> 8) & 0xFF;
      const unsigned B = static_cast<unsigned>(P & Image->blue_mask) & 0xFF;
      Pixels.push_back(R << 16 | G << 8 | B);
    }
  }
  XDestroyImage(Image);
  return Pixels;
}

}  // namespace XDrive
