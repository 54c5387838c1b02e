// The host in use and the idle rule: polls that keep finding nothing new present the frame and
// then block on the host, so a program that polls without pause uses no CPU at rest.
#include "platform/host.h"

#include <cstdint>
#include <optional>

#include "platform/framebuffer.h"
#include "platform/idle.h"
#include "platform/runtime.h"

namespace {

// Two idle passes of the menu loop, which polls the mouse and the keyboard once each.
constexpr int IdlePollsBeforeBlocking = 4;
// At most one present per display refresh while the program is busy.
constexpr std::uint64_t PresentIntervalMs = 16;

// Without a host nobody can ever deliver input, so a wait ends the program instead of hanging.
class NoHost : public Host {
 public:
  void Pump(bool Wait) override {
    if (Wait) throw ProgramExit{0};
  }
  void Present() override {}
  std::uint64_t Milliseconds() override { return 0; }
  std::uint32_t TimeOfDayCentiseconds() override { return 0; }
  void WarpPointer(int /*X*/, int /*Y*/) override {}
};

NoHost TheNoHost;
Host* Installed = nullptr;
int IdlePolls = 0;
bool EventArrived = false;
std::optional<std::uint64_t> LastPresent;

}  // namespace

void UseHost(Host* TheHost) {
  Installed = TheHost;
  IdlePolls = 0;
  EventArrived = false;
  LastPresent.reset();
}

Host& CurrentHost() {
  return Installed != nullptr ? *Installed : TheNoHost;
}

bool HasHost() {
  return Installed != nullptr;
}

void NoteHostEvent() {
  EventArrived = true;
}

void NoteActivity() {
  IdlePolls = 0;
}

void PollHost(bool MayBlock) {
  if (!HasHost()) return;
  Host& TheHost = CurrentHost();
  TheHost.Pump(false);
  if (EventArrived) {
    EventArrived = false;
    IdlePolls = 0;
  } else if (++IdlePolls >= IdlePollsBeforeBlocking && MayBlock) {
    PresentIfChanged(true);
    TheHost.Pump(true);
    // Whatever the wait brought is the program's to look at next; it starts a fresh count.
    EventArrived = false;
    IdlePolls = 0;
    return;
  }
  PresentIfChanged(false);
}

void PresentIfChanged(bool Force) {
  if (!HasHost() || !FrameChanged()) return;
  Host& TheHost = CurrentHost();
  const std::uint64_t Now = TheHost.Milliseconds();
  if (!Force && LastPresent && Now - *LastPresent < PresentIntervalMs) return;
  TheHost.Present();
  LastPresent = Now;
}
