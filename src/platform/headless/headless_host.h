// The test host: runs the program single-threaded on a script of steps. Input steps (pointer
// moves, buttons, keys, text), clock moves and checks are taken when the program next waits for
// input: every wait consumes the checks and clock moves at the head of the script and then one
// input step. When the script runs out while the program waits, the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host.h"

// Thrown from a wait when the script has run out; RunHeadless catches it.
struct ScriptEnded {};

class HeadlessHost : public Host {
 public:
  // Input steps; each is delivered at a wait of its own.
  HeadlessHost& Move(int X, int Y);
  HeadlessHost& Press(int Buttons = 1);  // the button word now held (1 left, 2 right, 3 both)
  HeadlessHost& Release();               // every button up
  HeadlessHost& Click(int X, int Y, int Buttons = 1);  // Move, Press, Release
  HeadlessHost& Key(unsigned char Code);               // a plain key: its code-page byte
  HeadlessHost& ExtendedKey(unsigned char ScanCode);   // a key without a character
  HeadlessHost& Text(std::string_view Bytes);          // several plain keys in one wait
  HeadlessHost& Idle();                                // a wait in which nothing arrives
  // The window closes: the wait ends the program with exit code 0, as the real host's does.
  HeadlessHost& Close();
  // Moves the clock forward; taken at the next wait, before its input step.
  HeadlessHost& Advance(std::uint64_t Milliseconds);
  // Runs at the next wait, before that wait's input step.
  HeadlessHost& Then(std::function<void()> Check);

  // The time of day that Randomize reads (a fixed seed for reproducible fields).
  void SetTimeOfDay(std::uint32_t Centiseconds) { TimeOfDay = Centiseconds; }
  // The credit line of another platform's build (code-page bytes), for its screens.
  void SetPlatformCredit(std::string_view Credit) { CreditLine = Credit; }
  std::size_t StepsLeft() const { return Steps.size(); }
  int Presents() const { return PresentCount; }
  int Waits() const { return WaitCount; }
  int LastWarpX() const { return WarpX; }
  int LastWarpY() const { return WarpY; }

  // Host
  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override { return Now; }
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int X, int Y) override;
  std::string_view PlatformCredit() const override { return CreditLine; }

 private:
  struct Step {
    enum class Kind { Move, Buttons, Key, ExtendedKey, Text, Idle, Close, Advance, Check } What;
    int A = 0;
    int B = 0;
    std::string Bytes;
    std::function<void()> Check;
  };
  std::deque<Step> Steps;
  std::uint64_t Now = 0;
  std::uint32_t TimeOfDay = 0;
  std::string CreditLine = std::string(DesktopCredit);
  int PresentCount = 0;
  int WaitCount = 0;
  int WarpX = -1;
  int WarpY = -1;
};

struct HeadlessResult {
  int ExitCode = 0;           // the program's exit code when it ended by itself
  bool ScriptRanOut = false;  // the program was still reading when the script (or replay) ran out
};

// Installs the host, resets the platform (graphics off, mouse driver and key buffer as at power
// on), runs Program until it ends or the script runs out, and uninstalls the host.
HeadlessResult RunHeadless(HeadlessHost& TheHost, const std::function<int()>& Program);
// The same with any host installed: a recorder around a headless host, or a replay's player. The
// end of a replay's log counts as a script that ran out.
HeadlessResult RunHeadlessOn(Host& TheHost, const std::function<int()>& Program);

// Saves the framebuffer, as displayed (colour 0 in the background entry), as a PNG file.
bool SaveFramePng(const std::string& Path);
