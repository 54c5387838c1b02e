// The test host: a script of steps taken at the program's waits, a clock that moves only when
// the script moves it, and RunHeadless, which runs a program (or a piece of one) on the script.
#include "platform/headless/headless_host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/playback.h"
#include "platform/runtime.h"

HeadlessHost& HeadlessHost::Move(int X, int Y) {
  Steps.push_back(Step{Step::Kind::Move, X, Y, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Press(int Buttons) {
  Steps.push_back(Step{Step::Kind::Buttons, Buttons, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Release() {
  Steps.push_back(Step{Step::Kind::Buttons, 0, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Click(int X, int Y, int Buttons) {
  return Move(X, Y).Press(Buttons).Release();
}

HeadlessHost& HeadlessHost::Key(unsigned char Code) {
  Steps.push_back(Step{Step::Kind::Key, Code, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::ExtendedKey(unsigned char ScanCode) {
  Steps.push_back(Step{Step::Kind::ExtendedKey, ScanCode, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Text(std::string_view Bytes) {
  Steps.push_back(Step{Step::Kind::Text, 0, 0, std::string(Bytes), {}});
  return *this;
}

HeadlessHost& HeadlessHost::Idle() {
  Steps.push_back(Step{Step::Kind::Idle, 0, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Close() {
  Steps.push_back(Step{Step::Kind::Close, 0, 0, {}, {}});
  return *this;
}

HeadlessHost& HeadlessHost::Advance(std::uint64_t Milliseconds) {
  // The step's two ints carry the 64-bit span as its low and high halves.
  Steps.push_back(Step{Step::Kind::Advance,
                       static_cast<int>(Milliseconds & 0xFFFFFFFFu),
                       static_cast<int>(Milliseconds >> 32),
                       {},
                       {}});
  return *this;
}

HeadlessHost& HeadlessHost::Then(std::function<void()> Check) {
  Steps.push_back(Step{Step::Kind::Check, 0, 0, {}, std::move(Check)});
  return *this;
}

void HeadlessHost::Pump(bool Wait) {
  // Nothing arrives between waits: the script speaks only when the program waits for input.
  if (!Wait) return;
  ++WaitCount;
  while (!Steps.empty() &&
         (Steps.front().What == Step::Kind::Check || Steps.front().What == Step::Kind::Advance)) {
    Step Head = std::move(Steps.front());
    Steps.pop_front();
    if (Head.What == Step::Kind::Advance) {
      Now += static_cast<std::uint32_t>(Head.A) |
             (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Head.B)) << 32);
    } else if (Head.Check) {
      Head.Check();
    }
  }
  if (Steps.empty()) throw ScriptEnded{};
  Step Input = std::move(Steps.front());
  Steps.pop_front();
  switch (Input.What) {
    case Step::Kind::Move:
      PostMouseMotion(Input.A, Input.B);
      break;
    case Step::Kind::Buttons:
      PostMouseButtons(Input.A);
      break;
    case Step::Kind::Key:
      PostKey(static_cast<unsigned char>(Input.A), false);
      break;
    case Step::Kind::ExtendedKey:
      PostKey(static_cast<unsigned char>(Input.A), true);
      break;
    case Step::Kind::Text:
      // Past the fifteenth key the buffer drops the rest, as a typist outrunning the PC saw.
      for (const char Byte : Input.Bytes) PostKey(static_cast<unsigned char>(Byte), false);
      break;
    case Step::Kind::Close:
      throw ProgramExit{0};
    case Step::Kind::Idle:
    case Step::Kind::Advance:
    case Step::Kind::Check:
      break;
  }
}

void HeadlessHost::Present() {
  ++PresentCount;
  TakeChangedRects();
}

std::uint32_t HeadlessHost::TimeOfDayCentiseconds() {
  return TimeOfDay;
}

void HeadlessHost::WarpPointer(int X, int Y) {
  WarpX = X;
  WarpY = Y;
}

HeadlessResult RunHeadless(HeadlessHost& TheHost, const std::function<int()>& Program) {
  return RunHeadlessOn(TheHost, Program);
}

HeadlessResult RunHeadlessOn(Host& TheHost, const std::function<int()>& Program) {
  if (GraphicsActive()) CloseGraph();
  UseHost(&TheHost);
  ResetMouseDriverState();
  ClearKeyBuffer();
  GotoXY(1, 1);
  TextColor(7);
  SetRandomSeed(0);
  HeadlessResult Result;
  // Graphics is left at the end so the next run starts clean; CloseGraph keeps the pixels, so
  // checks made after the run still see the last picture.
  auto Finish = [] {
    if (GraphicsActive()) CloseGraph();
    UseHost(nullptr);
  };
  try {
    Result.ExitCode = Program();
  } catch (const ProgramExit& Exit) {
    Result.ExitCode = Exit.Code;
  } catch (const ScriptEnded&) {
    Result.ScriptRanOut = true;
  } catch (const ReplayEnded&) {
    Result.ScriptRanOut = true;
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return Result;
}
