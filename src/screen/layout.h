// The fixed parts of the game screen: background, status line, side panel, and the message box.
#pragma once

#include <cstdint>

// StartsField: the call starts a field (FlagsLeft := MineCount); otherwise it only recolours.
void DrawScreen(std::uint8_t TopShift, std::uint8_t PanelShift, bool StartsField);
void DrawMessageBox();
