// What a host gives the platform: the real SDL window, or the scripted headless runner of the
// tests. The platform calls the host from its input polls; the host feeds the mouse driver and
// the key buffer (mousedriver.h, console.h) and shows the framebuffer (framebuffer.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

// The credit line of the side panel that names what the program runs on, in code-page bytes (at
// most 14 characters, as every credit line): the desktop's, which the tests' hosts stand in for.
inline constexpr auto DesktopCredit = Cp("SDL2 alapon");
static_assert(DesktopCredit.size() <= 14, "a credit line has at most 14 characters");

class Host {
 public:
  virtual ~Host() = default;
  // Takes the host's pending events into the mouse driver and the key buffer. With Wait set,
  // first blocks until at least one event arrives. May throw ProgramExit (a closed window, or a
  // script that ran out).
  virtual void Pump(bool Wait) = 0;
  // Shows what changed in the framebuffer, and the pointer as the mouse driver has it.
  virtual void Present() = 0;
  // A steady clock in milliseconds.
  virtual std::uint64_t Milliseconds() = 0;
  // The time of day in hundredths of a second, which Randomize seeds from.
  virtual std::uint32_t TimeOfDayCentiseconds() = 0;
  // The game moved the pointer (MouseMoveTo); the host's own pointer follows.
  virtual void WarpPointer(int X, int Y) = 0;
  // Graphics mode was entered or left.
  virtual void GraphicsModeChanged(bool /*On*/) {}
  // The program began (true) or ended (false) reading a typed line (ReadLine): a host whose
  // player may have no keyboard at hand (a touch screen) can offer one meanwhile.
  virtual void LineInputChanged(bool /*Reading*/) {}
  // The credit line that names the platform (DesktopCredit unless the host runs elsewhere).
  virtual std::string_view PlatformCredit() const { return DesktopCredit; }
};

// The host in use; the program installs one before anything else runs.
void UseHost(Host* TheHost);
Host& CurrentHost();
bool HasHost();

// The idle rule. Every input poll (MouseRead, KeyPressed) calls PollHost. While the program keeps
// polling with nothing new arriving and nothing drawn or moved in between, PollHost presents the
// frame and then blocks on the host until the next event, so the program uses no CPU at rest.
// A poll whose answer is already there (a key waiting in the buffer) passes MayBlock false.
void PollHost(bool MayBlock = true);
// Anything but a poll (drawing, a read key, a moved or shown pointer) calls this, so that the next
// polls do not block before the program has looked again.
void NoteActivity();
// Presents the frame now if it changed (at most once per display refresh while busy).
void PresentIfChanged(bool Force);
