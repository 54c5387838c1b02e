// The benchmark driver: runs the bare SDL2 floor and the game on the X display in DISPLAY and
// measures both the same way: start-up to the first presented frame, CPU at rest, while the pointer
// crosses the window and while keys arrive (xdotool), peak resident memory, and the exit code when
// the window is closed. Prints one table with each figure of the game beside the floor's. Both
// programs must have bench/first_frame.cpp linked in, which writes the time of their first frame
// to the file named by VORDELIMUS_BENCH_FIRST_FRAME: for the game that is vordelimus_bench_game,
// the benchmark's own build of it, never the shipped program. With --startup-only it measures
// the start-up alone. Both programs start under LANG=C.UTF-8, as in a desktop session.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x11_drive.h"

namespace {

// Finding the game's window and reading /proc are the window check's own helpers.
using XDrive::CpuTicks;
using XDrive::FindWindow;
using XDrive::ReadFile;

struct Options {
  std::string Floor;
  std::string Game;
  int Runs = 15;
  double Seconds = 10;
  int MovesPerSecond = 150;
  int KeysPerSecond = 180;
  bool StartupOnly = false;
};

struct Figures {
  std::vector<double> StartupMs;
  double IdleCpu = 0, IdleCpuFine = 0;
  double PointerCpu = 0, PointerCpuFine = 0, MovesPerSecond = 0;
  double KeyCpu = 0, KeyCpuFine = 0, KeysPerSecond = 0;
  long PeakKb = 0;
  int Threads = 0;
  int CloseExit = -1;  // the exit code after the window was closed; -1 hung, -2 killed by a signal
};

struct Child {
  pid_t Pid = -1;
  std::string Dir;
  std::string FrameFile;
  long long StartNs = 0;
};

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepSeconds(double Seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "bench_measure: %s\n", Message.c_str());
  std::exit(1);
}

// Every run starts in a fresh folder, so that no toplist.dat of the player's is touched.
Child Launch(const std::string& Path) {
  Child C;
  char Template[] = "/tmp/vordelimus-bench-XXXXXX";
  if (mkdtemp(Template) == nullptr) Fail("cannot make a temporary folder");
  C.Dir = Template;
  C.FrameFile = C.Dir + "/first-frame";
  C.StartNs = NowNs();
  C.Pid = fork();
  if (C.Pid < 0) Fail("fork failed");
  if (C.Pid == 0) {
    if (chdir(C.Dir.c_str()) != 0) _exit(126);
    setenv("VORDELIMUS_BENCH_FIRST_FRAME", C.FrameFile.c_str(), 1);
    // The locale of a desktop session, whatever the benchmark's own: it decides which table of
    // key compositions Xlib reads while SDL starts.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C.UTF-8", 1);
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    execl(Path.c_str(), Path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return C;
}

void Cleanup(const Child& C) {
  std::remove(C.FrameFile.c_str());
  std::remove((C.Dir + "/toplist.dat").c_str());
  rmdir(C.Dir.c_str());
}

// Milliseconds from the launch to the first frame on screen, or a negative number when the
// program ended or took longer than ten seconds.
double WaitFirstFrame(const Child& C) {
  const long long Deadline = C.StartNs + 10'000'000'000LL;
  while (NowNs() < Deadline) {
    std::ifstream File(C.FrameFile);
    std::string Line;
    if (File && std::getline(File, Line) && !File.eof()) {
      return static_cast<double>(std::stoll(Line) - C.StartNs) / 1e6;
    }
    int WaitStatus = 0;
    if (waitpid(C.Pid, &WaitStatus, WNOHANG) == C.Pid) return -1;
    SleepSeconds(0.0002);
  }
  return -2;
}

struct Geometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

Geometry WindowGeometry(Display* X, Window W) {
  XWindowAttributes A;
  XGetWindowAttributes(X, W, &A);
  Window Unused = 0;
  Geometry G{0, 0, A.width, A.height};
  XTranslateCoordinates(X, W, DefaultRootWindow(X), 0, 0, &G.X, &G.Y, &Unused);
  return G;
}

// The window closed as a window manager closes it: WM_DELETE_WINDOW. The exit code, or -1 when
// the program did not end within five seconds (it is then killed).
int CloseWindow(Display* X, Window W, pid_t Pid) {
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W;
  E.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
  E.xclient.format = 32;
  E.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
  E.xclient.data.l[1] = CurrentTime;
  XSendEvent(X, W, False, NoEventMask, &E);
  XFlush(X);
  return XDrive::WaitExit(Pid, 5.0);
}

// Nanoseconds on the processor, summed over the threads: the same figure as utime + stime but
// without the 10 ms steps of the clock ticks.
long long CpuNsSum(pid_t Pid) {
  long long Sum = 0;
  const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
  std::FILE* List = popen(("ls " + Tasks).c_str(), "r");
  if (List == nullptr) return 0;
  char Name[64];
  while (std::fscanf(List, "%63s", Name) == 1) {
    long long Ns = 0;
    std::istringstream(ReadFile(Tasks + "/" + Name + "/schedstat")) >> Ns;
    Sum += Ns;
  }
  pclose(List);
  return Sum;
}

long StatusField(pid_t Pid, const std::string& Key) {
  std::istringstream Lines(ReadFile("/proc/" + std::to_string(Pid) + "/status"));
  std::string Line;
  while (std::getline(Lines, Line)) {
    if (Line.rfind(Key + ":", 0) == 0) return std::stol(Line.substr(Key.size() + 1));
  }
  return 0;
}

// Runs a command to its end and returns the seconds it took.
double RunCommand(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  const long long Start = NowNs();
  const pid_t Pid = fork();
  if (Pid == 0) {
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  if (!WIFEXITED(WaitStatus) || WEXITSTATUS(WaitStatus) != 0) Fail("xdotool failed");
  return static_cast<double>(NowNs() - Start) / 1e9;
}

struct Load {
  double Cpu = 0;
  double CpuFine = 0;
  double Seconds = 0;
};

template <typename Action>
Load MeasureCpu(pid_t Pid, Action&& Run) {
  const long long Ticks = CpuTicks(Pid);
  const long long Ns = CpuNsSum(Pid);
  const long long Start = NowNs();
  Run();
  Load L;
  L.Seconds = static_cast<double>(NowNs() - Start) / 1e9;
  L.Cpu = static_cast<double>(CpuTicks(Pid) - Ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) /
          L.Seconds * 100;
  L.CpuFine = static_cast<double>(CpuNsSum(Pid) - Ns) / 1e9 / L.Seconds * 100;
  return L;
}

// The pointer crosses the window back and forth, a quarter of the way down (over the settings
// menu and the board), one crossing a second.
std::vector<std::string> PointerScript(const Geometry& G, const Options& O, int Moves) {
  std::vector<std::string> Args = {"xdotool"};
  const int PerCrossing = O.MovesPerSecond;
  const int Y = G.Y + G.Height / 4;
  char Pause[32];
  // xdotool needs about 0.3 ms to send a move; the pause makes up the rest of the interval.
  std::snprintf(Pause, sizeof Pause, "%.5f", std::max(0.0, 1.0 / O.MovesPerSecond - 0.0003));
  for (int I = 0; I < Moves; ++I) {
    const int Step = I % (2 * PerCrossing);
    const int Along = Step < PerCrossing ? Step : 2 * PerCrossing - Step;
    const int X = G.X + 2 + (G.Width - 5) * Along / PerCrossing;
    Args.insert(Args.end(), {"mousemove", std::to_string(X), std::to_string(Y), "sleep", Pause});
  }
  return Args;
}

void MeasureLongRun(Display* X, const Options& O, Child& C, Figures& F) {
  const Window W = FindWindow(X, C.Pid);
  if (W == 0) Fail("no window found for process " + std::to_string(C.Pid));
  XRaiseWindow(X, W);
  XSetInputFocus(X, W, RevertToParent, CurrentTime);
  XSync(X, False);
  const Geometry G = WindowGeometry(X, W);
  // At rest: the pointer parked outside the window.
  RunCommand({"xdotool", "mousemove", "1", "1"});
  SleepSeconds(1.0);
  Load L = MeasureCpu(C.Pid, [&] { SleepSeconds(O.Seconds); });
  F.IdleCpu = L.Cpu;
  F.IdleCpuFine = L.CpuFine;

  const int Moves = static_cast<int>(O.MovesPerSecond * O.Seconds);
  const std::vector<std::string> Script = PointerScript(G, O, Moves);
  RunCommand({"xdotool", "mousemove", std::to_string(G.X + 2), std::to_string(G.Y + G.Height / 4)});
  SleepSeconds(0.5);
  L = MeasureCpu(C.Pid, [&] { RunCommand(Script); });
  F.PointerCpu = L.Cpu;
  F.PointerCpuFine = L.CpuFine;
  F.MovesPerSecond = Moves / L.Seconds;

  // 'a' means nothing to the settings menu, so the keys cost only their delivery.
  const int Keys = static_cast<int>(O.KeysPerSecond * O.Seconds);
  std::vector<std::string> Typing = {"xdotool", "key", "--delay",
                                     std::to_string(std::max(1, 1000 / O.KeysPerSecond))};
  for (int I = 0; I < Keys; ++I) Typing.emplace_back("a");
  XSetInputFocus(X, W, RevertToParent, CurrentTime);
  XSync(X, False);
  SleepSeconds(0.5);
  L = MeasureCpu(C.Pid, [&] { RunCommand(Typing); });
  F.KeyCpu = L.Cpu;
  F.KeyCpuFine = L.CpuFine;
  F.KeysPerSecond = Keys / L.Seconds;

  F.PeakKb = StatusField(C.Pid, "VmHWM");
  F.Threads = static_cast<int>(StatusField(C.Pid, "Threads"));
  F.CloseExit = CloseWindow(X, W, C.Pid);
}

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

std::string Percent(double Cpu, double Fine) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.1f %% (%.2f)", Cpu, Fine);
  return Text;
}

std::string Exit(int Code) {
  if (Code == -1) return "hung";
  if (Code == -2) return "signal";
  return std::to_string(Code);
}

void PrintTable(const Options& O, const Figures& Floor, const Figures& Game) {
  char Line[512];
  std::printf("\n| measure | floor | vordelimus | target |\n|---|---|---|---|\n");
  std::printf("| idle CPU over %.0f s | %s | %s | 0.0 %% (<= 0.5 %%) |\n", O.Seconds,
              Percent(Floor.IdleCpu, Floor.IdleCpuFine).c_str(),
              Percent(Game.IdleCpu, Game.IdleCpuFine).c_str());
  std::snprintf(Line, sizeof Line,
                "| CPU, pointer crossing (%.0f / %.0f moves/s) | %s | %s | <= floor + 0.3 |\n",
                Floor.MovesPerSecond, Game.MovesPerSecond,
                Percent(Floor.PointerCpu, Floor.PointerCpuFine).c_str(),
                Percent(Game.PointerCpu, Game.PointerCpuFine).c_str());
  std::fputs(Line, stdout);
  std::snprintf(
      Line, sizeof Line, "| CPU, keys arriving (%.0f / %.0f keys/s) | %s | %s | <= floor + 0.3 |\n",
      Floor.KeysPerSecond, Game.KeysPerSecond, Percent(Floor.KeyCpu, Floor.KeyCpuFine).c_str(),
      Percent(Game.KeyCpu, Game.KeyCpuFine).c_str());
  std::fputs(Line, stdout);
  const double FloorStart = Median(Floor.StartupMs);
  const double GameStart = Median(Game.StartupMs);
  std::printf(
      "| start-up to first frame (median of %d) | %.1f ms | %.1f ms (%.2f x) | <= 1.1 x floor |\n",
      O.Runs, FloorStart, GameStart, FloorStart > 0 ? GameStart / FloorStart : 0.0);
  std::printf("| peak RSS (VmHWM) | %.1f MB | %.1f MB (+%.1f) | <= floor + 5 MB |\n",
              Floor.PeakKb / 1024.0, Game.PeakKb / 1024.0, (Game.PeakKb - Floor.PeakKb) / 1024.0);
  std::printf("| threads | %d | %d | |\n", Floor.Threads, Game.Threads);
  std::printf("| exit code after the window is closed | %s | %s | 0 |\n",
              Exit(Floor.CloseExit).c_str(), Exit(Game.CloseExit).c_str());
  std::printf(
      "\nCPU: utime + stime from /proc/<pid>/stat (in brackets the same from schedstat, in "
      "finer steps).\n");
}

Options ParseOptions(int Argc, char** Argv) {
  Options O;
  std::vector<std::string> Plain;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--runs" && I + 1 < Argc) {
      O.Runs = std::max(1, std::atoi(Argv[++I]));
    } else if (A == "--seconds" && I + 1 < Argc) {
      O.Seconds = std::max(1.0, std::atof(Argv[++I]));
    } else if (A == "--startup-only") {
      O.StartupOnly = true;
    } else {
      Plain.push_back(A);
    }
  }
  if (Plain.size() != 2) {
    Fail("usage: bench_measure [--runs N] [--seconds S] [--startup-only] FLOOR GAME");
  }
  // The programs run in folders of their own, so their paths must not be relative.
  for (std::string* Path : {&O.Floor, &O.Game}) {
    *Path = Plain[Path == &O.Floor ? 0 : 1];
    if (char* Full = realpath(Path->c_str(), nullptr)) {
      *Path = Full;
      std::free(Full);
    } else {
      Fail("no program at " + *Path);
    }
  }
  return O;
}

}  // namespace

int main(int Argc, char** Argv) {
  const Options O = ParseOptions(Argc, Argv);
  Display* X = XOpenDisplay(nullptr);
  if (X == nullptr) Fail("cannot open the X display (is DISPLAY set?)");
  Figures Floor, Game;
  // Start-up: floor and game by turns, after one unmeasured run of each to warm the caches.
  for (int Run = 0; Run <= O.Runs; ++Run) {
    for (int Which = 0; Which < 2; ++Which) {
      Child C = Launch(Which == 0 ? O.Floor : O.Game);
      const double Ms = WaitFirstFrame(C);
      if (Ms < 0) {
        Fail("no first frame from " + (Which == 0 ? O.Floor : O.Game) +
             " (is first_frame.cpp linked in?)");
      }
      if (Run > 0) (Which == 0 ? Floor : Game).StartupMs.push_back(Ms);
      const Window W = FindWindow(X, C.Pid);
      const int Code = W != 0 ? CloseWindow(X, W, C.Pid) : -1;
      if (Code != 0) {
        Fail("closing the window of " + (Which == 0 ? O.Floor : O.Game) +
             " did not end it with exit code 0 (got " + std::to_string(Code) +
             (W == 0 ? ", no window found)" : ")"));
      }
      Cleanup(C);
    }
  }
  if (O.StartupOnly) {
    const double FloorStart = Median(Floor.StartupMs);
    const double GameStart = Median(Game.StartupMs);
    std::printf("| start-up to first frame (median of %d) | %.1f ms | %.1f ms (%.2f x) |\n", O.Runs,
                FloorStart, GameStart, FloorStart > 0 ? GameStart / FloorStart : 0.0);
    XCloseDisplay(X);
    return 0;
  }
  for (int Which = 0; Which < 2; ++Which) {
    std::fprintf(stderr, "measuring %s ...\n", Which == 0 ? O.Floor.c_str() : O.Game.c_str());
    Child C = Launch(Which == 0 ? O.Floor : O.Game);
    if (WaitFirstFrame(C) < 0) Fail("no first frame");
    MeasureLongRun(X, O, C, Which == 0 ? Floor : Game);
    Cleanup(C);
  }
  PrintTable(O, Floor, Game);
  XCloseDisplay(X);
  return 0;
}
