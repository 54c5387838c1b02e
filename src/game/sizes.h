// The menu commands that change the field's size digits: the size menu's counters, the three
// presets, "   Kész    " and NewGame, which builds a field from the menus.
#pragma once

#include <cstdint>

// Clears the grids, redraws everything around the board, clears the level marks, rebuilds
// the size menu's value texts, and places and counts the mines.
void NewGame();

// The menu commands of HandleEvent: presets (codes 3, 4, 5), the size menu (6), the counters
// (13, 16, 19) and "   Kész    " (22).
void ChoosePreset(std::uint8_t& Done, int Code);
void OpenSizeMenu(std::uint8_t& Done);
void StepSizeCounter(std::uint8_t& Done, int Code);
void ConfirmCustomSize(std::uint8_t& Done);
