// The five mouse procedures over interrupt 0x33. They share one register record; each sets only
// the registers its function takes, so the others keep what the previous call left in them.
#include "input/mouse.h"

#include <cstdint>

#include "platform/dos.h"

Registers MouseRegisters;

namespace {

constexpr int MouseInterrupt = 0x33;

}  // namespace

void MouseReset(std::uint8_t& Present, std::uint16_t& ButtonCount) {
  MouseRegisters.AX = 0;
  Intr(MouseInterrupt, MouseRegisters);
  ButtonCount = MouseRegisters.BX;
  Present = MouseRegisters.AX == 0xFFFF ? 1 : 0;
}

void MouseShow() {
  MouseRegisters.AX = 1;
  Intr(MouseInterrupt, MouseRegisters);
}

void MouseHide() {
  MouseRegisters.AX = 2;
  Intr(MouseInterrupt, MouseRegisters);
}

void MouseRead(std::int16_t& Buttons, std::int16_t& X, std::int16_t& Y) {
  MouseRegisters.AX = 3;
  Intr(MouseInterrupt, MouseRegisters);
  Buttons = static_cast<std::int16_t>(MouseRegisters.BX);
  X = static_cast<std::int16_t>(MouseRegisters.CX);
  Y = static_cast<std::int16_t>(MouseRegisters.DX);
}

void MouseMoveTo(std::int16_t X, std::int16_t Y) {
  MouseRegisters.AX = 4;
  MouseRegisters.CX = static_cast<std::uint16_t>(X);
  MouseRegisters.DX = static_cast<std::uint16_t>(Y);
  Intr(MouseInterrupt, MouseRegisters);
}
