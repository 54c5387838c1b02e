// Every menu of the game as a table of entries, with the solid fill pattern that every fill uses.
// Each table is kept with its entry 0 in front: the engine reads only entry 0's Code, which is
// what an action outside the entries delivers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graph.h"

struct MenuEntry {
  std::string Text;  // code-page bytes, at most 50
  std::uint8_t Selectable = 0;
  std::uint8_t Checked = 0;
  std::int16_t Code = 0;
};

extern const FillPatternType SolidPattern;

// Element 0 of each array is entry 0; RunMenu gets &Table[1].
extern std::array<MenuEntry, 13> MainMenu;
// The MainMenu entries of the four levels, " Kezdöknek" to " Izlés szerint"; their index in the
// table equals their code, and the check mark of one of them tells the level of the field.
inline constexpr int FirstLevelCode = 3;
inline constexpr int CustomLevelCode = 6;
extern std::array<MenuEntry, 12> SizeMenu;
extern std::array<MenuEntry, 5> ColourMenu;
extern std::array<MenuEntry, 21> HelpMenu;
extern std::array<MenuEntry, 2> ContinueMenu;
extern std::array<MenuEntry, 3> AgainMenu;

// Puts every table back to its start values (check marks, size texts): for tests, and for a
// fresh program run in the same process.
void RestoreMenuTables();
