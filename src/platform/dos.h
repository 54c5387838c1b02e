// The DOS register record and Intr, as far as the game needs them: interrupt 0x33 reaches our
// emulated mouse driver (mousedriver.h). Any other interrupt number does nothing.
#pragma once

#include <cstdint>

struct Registers {
  std::uint16_t AX = 0;
  std::uint16_t BX = 0;
  std::uint16_t CX = 0;
  std::uint16_t DX = 0;
  std::uint16_t BP = 0;
  std::uint16_t SI = 0;
  std::uint16_t DI = 0;
  std::uint16_t DS = 0;
  std::uint16_t ES = 0;
  std::uint16_t Flags = 0;
};

// Loads the registers from the record, raises the interrupt and stores them back.
void Intr(int IntNo, Registers& Regs);
