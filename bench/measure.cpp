// The benchmark driver: runs the bare SDL2 floor and the game on the X display in DISPLAY and
// measures both the same way: start-up to the first presented frame, CPU at rest, while the pointer
// crosses the window and while keys arrive (xdotool), peak resident memory, and the exit code when
// the window is closed. Prints one table with each figure of the game beside the floor's. Both
// programs must have bench/first_frame.cpp linked in, which writes the time of their first frame
// to the file named by VORDELIMUS_BENCH_FIRST_FRAME: for the game that is vordelimus_bench_game,
// the benchmark's own build of it, never the shipped program. With --startup-only it measures
// the start-up alone. Both programs start under LANG=C.UTF-8, as in a desktop session.
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/x11_drive.h"

namespace {

// Starting a program, finding its window, closing it, the clock and reading /proc are the window
// check's own helpers.
using XDrive::CloseWindow;
using XDrive::CpuTicks;
using XDrive::FindWindow;
using XDrive::Now;
using XDrive::ReadFile;
using XDrive::Sleep;
using XDrive::StatusField;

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
  XDrive::Program Run;
  std::string FrameFile;
  double Start = 0;  // the steady clock's seconds at the launch
};

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "bench_measure: %s\n", Message.c_str());
  std::exit(1);
}

// Every run starts in a fresh folder, so that no toplist.dat of the player's is touched; the
// program writes its first frame's time there too (a path relative to its folder).
Child Launch(const std::string& Path) {
  Child C;
  C.Start = Now();
  // The locale of a desktop session, whatever the benchmark's own: it decides which table of key
  // compositions Xlib reads while SDL starts.
  C.Run = XDrive::Start(
      Path, "", {"VORDELIMUS_BENCH_FIRST_FRAME=first-frame", "LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"});
  if (C.Run.Pid < 0) Fail("cannot start " + Path);
  C.Pid = C.Run.Pid;
  C.FrameFile = C.Run.Folder + "/first-frame";
  return C;
}

void Cleanup(const Child& C) {
  std::remove(C.FrameFile.c_str());
  XDrive::Tidy(C.Run);
}

// Milliseconds from the launch to the first frame on screen, or a negative number when the
// program ended or took longer than ten seconds.
double WaitFirstFrame(const Child& C) {
  const double Deadline = C.Start + 10;
  while (Now() < Deadline) {
    std::ifstream File(C.FrameFile);
    std::string Line;
    if (File && std::getline(File, Line) && !File.eof()) {
      // The file holds the steady clock's nanoseconds.
      return (static_cast<double>(std::stoll(Line)) / 1e9 - C.Start) * 1e3;
    }
    int WaitStatus = 0;
    if (waitpid(C.Pid, &WaitStatus, WNOHANG) == C.Pid) return -1;
    Sleep(0.0002);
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

// Runs a command to its end and returns the seconds it took.
double RunCommand(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  const double Start = Now();
  const pid_t Pid = fork();
  if (Pid == 0) {
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  if (!WIFEXITED(WaitStatus) || WEXITSTATUS(WaitStatus) != 0) Fail("xdotool failed");
  return Now() - Start;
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
  const double Start = Now();
  Run();
  Load L;
  L.Seconds = Now() - Start;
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
  Sleep(1.0);
  Load L = MeasureCpu(C.Pid, [&] { Sleep(O.Seconds); });
  F.IdleCpu = L.Cpu;
  F.IdleCpuFine = L.CpuFine;

  const int Moves = static_cast<int>(O.MovesPerSecond * O.Seconds);
  const std::vector<std::string> Script = PointerScript(G, O, Moves);
  RunCommand({"xdotool", "mousemove", std::to_string(G.X + 2), std::to_string(G.Y + G.Height / 4)});
  Sleep(0.5);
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
  Sleep(0.5);
  L = MeasureCpu(C.Pid, [&] { RunCommand(Typing); });
  F.KeyCpu = L.Cpu;
  F.KeyCpuFine = L.CpuFine;
  F.KeysPerSecond = Keys / L.Seconds;

  F.PeakKb = StatusField(C.Pid, "VmHWM");
  F.Threads = static_cast<int>(StatusField(C.Pid, "Threads"));
  F.CloseExit = CloseWindow(X, W, C.Pid, 5.0);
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
      const int Code = W != 0 ? CloseWindow(X, W, C.Pid, 5.0) : -1;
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
