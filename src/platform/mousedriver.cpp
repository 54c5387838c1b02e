// The emulated mouse driver: functions 0 to 4 of interrupt 0x33 over the pointer state that the
// host posts in. The show/hide counter follows the standard driver: a show never lifts it above
// the visible state, so every hide needs exactly one show to undo it.
#include "platform/mousedriver.h"

#include <algorithm>
#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/idle.h"
#include "platform/readings.h"

namespace {

MouseDriverState State;

int ClampX(int X) {
  return std::clamp(X, 0, ScreenWidth - 1);
}
int ClampY(int Y) {
  return std::clamp(Y, 0, ScreenHeight - 1);
}

}  // namespace

void MouseDriverCall(std::uint16_t& AX, std::uint16_t& BX, std::uint16_t& CX, std::uint16_t& DX) {
  switch (AX) {
    case 0:
      // The pointer stays at the centre until the host's pointer next moves over the window;
      // the buttons are whatever the host holds down right now.
      State.X = ScreenWidth / 2;
      State.Y = ScreenHeight / 2;
      State.Counter = -1;
      State.PressedUnread = 0;
      AX = 0xFFFF;
      BX = 2;
      NoteActivity();
      break;
    case 1:
      if (State.Counter < 0) ++State.Counter;
      NoteActivity();
      break;
    case 2:
      --State.Counter;
      NoteActivity();
      break;
    case 3:
      PollHost();
      BX = static_cast<std::uint16_t>(State.Buttons | State.PressedUnread);
      State.PressedUnread = 0;
      CX = static_cast<std::uint16_t>(State.X);
      DX = static_cast<std::uint16_t>(State.Y);
      break;
    case 4:
      // The registers carry signed coordinates: a negative x lands on the left edge.
      State.X = ClampX(static_cast<std::int16_t>(CX));
      State.Y = ClampY(static_cast<std::int16_t>(DX));
      if (HasHost()) CurrentHost().WarpPointer(State.X, State.Y);
      NoteActivity();
      break;
    default:
      break;
  }
}

const MouseDriverState& MouseDriver() {
  return State;
}

void PostMouseMotion(int X, int Y) {
  X = ClampX(X);
  Y = ClampY(Y);
  if (X == State.X && Y == State.Y) return;
  State.X = X;
  State.Y = Y;
  NoteHostEvent();
  if (ReadingsTap* Tap = CurrentReadingsTap()) Tap->PointerMoved(X, Y);
}

void PostMouseButtons(int Buttons) {
  if (Buttons == State.Buttons) return;
  State.PressedUnread |= Buttons & ~State.Buttons;
  State.Buttons = Buttons;
  NoteHostEvent();
  if (ReadingsTap* Tap = CurrentReadingsTap()) Tap->ButtonsChanged(Buttons);
}

void ResetMouseDriverState() {
  State = MouseDriverState{};
}
