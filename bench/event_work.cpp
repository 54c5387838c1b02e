// The program's own work per event: the real game on the real SDL host, on SDL's dummy video
// driver (no display, so nothing but our own drawing and presenting is timed), in a window of the
// picture's size at a whole scale. A second thread types into SDL's queue, one key at a time, and
// waits for the program to go back to sleep in SDL_WaitEvent; the benchmark's build links
// -Wl,--wrap=SDL_WaitEvent, so that every wait passes through here and the processor time the
// main thread spent between two waits is added up. Measured, each many times:
//   - a menu highlight moving (Down in the settings menu),
//   - a colour scheme chosen: the whole screen drawn again and presented,
//   - the opening of a 29 x 29 field with one mine, stepped on at its corner: 840 cells uncovered.
// Usage: bench_events [--scale N] [--repeats N] [--x11]   (--x11: on the X display in DISPLAY)
#include <SDL.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "field/field.h"
#include "game/program.h"
#include "platform/framebuffer.h"
#include "platform/sdl/sdl_host.h"
#include "support/sdl_text.h"

extern "C" int __real_SDL_WaitEvent(SDL_Event* Event);

namespace {

std::int64_t ThreadCpuNs() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<std::int64_t>(Now.tv_sec) * 1'000'000'000 + Now.tv_nsec;
}

// Kept by the main thread in the wrapper; read by the typist once the program sleeps.
std::atomic<bool> Sleeping{false};
std::atomic<std::int64_t> Waits{0};
std::atomic<std::int64_t> BusyNs{0};
std::int64_t WokeAt = -1;

}  // namespace

extern "C" int __wrap_SDL_WaitEvent(SDL_Event* Event) {
  if (WokeAt >= 0) BusyNs += ThreadCpuNs() - WokeAt;
  ++Waits;
  Sleeping = true;
  const int Result = __real_SDL_WaitEvent(Event);
  Sleeping = false;
  WokeAt = ThreadCpuNs();
  return Result;
}

namespace {

int Scale = 2;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program sleeps with nothing queued, and has not woken for two milliseconds.
void WaitUntilAsleep(std::int64_t WaitsBefore) {
  const double Deadline = Seconds() + 10;
  std::int64_t Seen = -1;
  double Since = 0;
  for (;;) {
    const std::int64_t Now = Waits;
    const bool Quiet =
        Sleeping && Now > WaitsBefore && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE;
    if (!Quiet || Now != Seen) {
      Seen = Now;
      Since = Seconds();
    } else if (Seconds() - Since > 0.002) {
      return;
    }
    if (Seconds() > Deadline) {
      std::fprintf(stderr, "bench_events: the program did not go back to sleep\n");
      std::exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

SDL_Event Key(SDL_Keycode Code, SDL_Scancode Scan) {
  SDL_Event Event{};
  Event.type = SDL_KEYDOWN;
  Event.key.state = SDL_PRESSED;
  Event.key.keysym.sym = Code;
  Event.key.keysym.scancode = Scan;
  return Event;
}

SDL_Event Text(const char* Utf8) {
  SDL_Event Event{};
  Event.type = SDL_TEXTINPUT;
  SDL_strlcpy(Event.text.text, Utf8, sizeof Event.text.text);
  return Event;
}

const SDL_Event Down = Key(SDLK_DOWN, SDL_SCANCODE_DOWN);
const SDL_Event Up = Key(SDLK_UP, SDL_SCANCODE_UP);
const SDL_Event Enter = Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
const SDL_Event Tab = Key(SDLK_TAB, SDL_SCANCODE_TAB);
const SDL_Event Space = Text(" ");

// Sends one event and waits for the program to be done with it; the main thread's processor
// time for it in milliseconds.
double Send(SDL_Event Event) {
  const std::int64_t WaitsBefore = Waits;
  const std::int64_t Before = BusyNs;
  if (Event.type == SDL_TEXTINPUT) {
    SdlText::PushText(Event.text.text, 0);
  } else {
    SDL_PushEvent(&Event);
  }
  WaitUntilAsleep(WaitsBefore);
  return static_cast<double>(BusyNs - Before) / 1e6;
}

void SendTimes(const SDL_Event& Event, int Times) {
  for (int I = 0; I < Times; ++I) Send(Event);
}

int Uncovered() {
  int Count = 0;
  for (int Col = 1; Col <= FieldWidth(); ++Col) {
    for (int Row = 1; Row <= FieldHeight(); ++Row) Count += ViewGrid[Col][Row] != CellCovered;
  }
  return Count;
}

struct Figures {
  std::vector<double> Ms;
  void Add(double Value) { Ms.push_back(Value); }
  double At(double Fraction) const {
    std::vector<double> Sorted = Ms;
    std::sort(Sorted.begin(), Sorted.end());
    return Sorted.empty() ? 0 : Sorted[static_cast<std::size_t>(Fraction * (Sorted.size() - 1))];
  }
};

void Print(const char* What, const Figures& F) {
  std::printf("| %s | %d | %.3f ms | %.3f ms | %.3f ms | %zu |\n", What, Scale, F.At(0.5),
              F.At(0.1), F.At(0.9), F.Ms.size());
}

// The settings menu is open with nothing highlighted and the keyboard focus on it, as at
// start-up. Everything below goes by the keys the menus know.
void Type(int Repeats) {
  WaitUntilAsleep(0);

  // A menu highlight: Down and Up over the settings menu's first entries.
  Figures Highlight;
  Send(Down);
  for (int I = 0; I < Repeats; ++I) {
    Highlight.Add(Send(Down));
    Highlight.Add(Send(Up));
  }
  // From " Kezelési infó" down to " Színek": 3, 4, 5, 6, 8.
  SendTimes(Down, 5);

  // A colour scheme: the colour menu opened, then " Szürke  " or " Lila    " chosen by turns.
  Figures Colours;
  for (int I = 0; I < Repeats; ++I) {
    Send(Enter);
    SendTimes(Down, 1 + I % 2);
    Colours.Add(Send(Enter));
  }

  // Up to " Izlés szerint"; the size menu: the width counted on from 8 to 29 and round to 1, so
  // that "   Kész    " leaves no mines; then the width and height counted to 29 and the mines
  // from 0 to 1.
  Send(Up);
  Send(Enter);
  Send(Down);
  SendTimes(Enter, 22);
  SendTimes(Down, 3);
  Send(Enter);
  Send(Enter);
  Send(Down);
  SendTimes(Enter, 28);
  Send(Down);
  SendTimes(Enter, 21);
  Send(Down);
  Send(Enter);
  Send(Down);
  Send(Enter);
  if (FieldWidth() != 29 || FieldHeight() != 29 || MineCount() != 1) {
    std::fprintf(stderr, "bench_events: the field is %d x %d with %d mines, not 29 x 29 with 1\n",
                 FieldWidth(), FieldHeight(), MineCount());
    std::exit(1);
  }

  // The opening: Tab puts the pointer on the corner cell, Space steps on it. Tab again gives the
  // menu the focus with the pointer on its first entry; from there " Izlés szerint" and
  // "   Kész    " make the next field.
  Figures Opening;
  int Small = 0;
  for (int I = 0; I < Repeats; ++I) {
    Send(Tab);
    const double Ms = Send(Space);
    // The corner next to the mine opens alone, or is the mine: no opening to time.
    if (Uncovered() >= 800) {
      Opening.Add(Ms);
    } else {
      ++Small;
    }
    Send(Tab);
    SendTimes(Down, 4);
    Send(Enter);
    SendTimes(Down, 4);
    Send(Enter);
    if (Uncovered() != 0) {
      std::fprintf(stderr, "bench_events: no new field after the opening\n");
      std::exit(1);
    }
  }

  std::printf("| event | scale | median | 10 %% | 90 %% | events |\n|---|---|---|---|---|---|\n");
  Print("menu highlight (Down, Up)", Highlight);
  Print("colour scheme chosen (whole screen)", Colours);
  Print("29 x 29 field opened (840 cells)", Opening);
  if (Small > 0) std::printf("(%d steps opened too little to count)\n", Small);

  SDL_Event Quit{};
  Quit.type = SDL_QUIT;
  SDL_PushEvent(&Quit);
}

int Repeats = 40;
const char* Driver = "dummy";

int ProgramAtScale() {
  SDL_SetWindowSize(SDL_GetWindowFromID(1), ScreenWidth * Scale, ScreenHeight * Scale);
  std::thread Typist(Type, Repeats);
  const int Code = RunProgram();
  Typist.join();
  return Code;
}

}  // namespace

int main(int Argc, char** Argv) {
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--scale" && I + 1 < Argc) {
      Scale = std::max(1, std::atoi(Argv[++I]));
    } else if (A == "--repeats" && I + 1 < Argc) {
      Repeats = std::max(1, std::atoi(Argv[++I]));
    } else if (A == "--x11") {
      Driver = "x11";
    } else {
      std::fprintf(stderr, "usage: bench_events [--scale N] [--repeats N] [--x11]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", Driver, 1);
  return RunWithSdlHost(ProgramAtScale);
}
