// The emulated mouse driver behind interrupt 0x33, functions 0 to 4: position, buttons and the
// show/hide counter with the standard driver's rules. The pointer never enters the framebuffer;
// hosts draw it themselves (or use their own cursor) where MouseDriverState says.
#pragma once

#include <cstdint>

struct MouseDriverState {
  int X = 320;
  int Y = 240;
  int Buttons = 0;   // bit 0 left, bit 1 right, bit 2 middle
  int Counter = -1;  // 0 visible, below 0 hidden; never above 0
  // Buttons that went down since function 3 last read them. The host brings its events in
  // batches, so a quick click may go down and up between two reads; the next read still reports
  // such a button down once, as a poll at the moment of the press would have seen it.
  int PressedUnread = 0;
  bool Visible() const { return Counter >= 0; }
};

// Driver functions, as Intr(0x33) dispatches them. Function 0 leaves the pointer hidden at the
// centre of the screen (320, 240) and reports AX = 0xFFFF with two buttons. Function 3 reports
// the buttons held now and those pressed since its last call.
void MouseDriverCall(std::uint16_t& AX, std::uint16_t& BX, std::uint16_t& CX, std::uint16_t& DX);

const MouseDriverState& MouseDriver();

// Hosts report what the real pointer does; positions are clamped to the screen.
void PostMouseMotion(int X, int Y);
void PostMouseButtons(int Buttons);
// Back to the state of a machine just started (for tests and a new program run).
void ResetMouseDriverState();
