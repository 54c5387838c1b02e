// The mouse driver interface: functions 0 to 4 of interrupt 0x33 through one shared register
// record.
#pragma once

#include <cstdint>

#include "platform/dos.h"

extern Registers MouseRegisters;

void MouseReset(std::uint8_t& Present, std::uint16_t& ButtonCount);
void MouseShow();
void MouseHide();
void MouseRead(std::int16_t& Buttons, std::int16_t& X, std::int16_t& Y);
void MouseMoveTo(std::int16_t X, std::int16_t Y);
