// The state of a game just set up, for the tests of the game: the program's defaults (an 8 x 8
// field with 10 mines, the menu tables and the sprites as at start-up), nothing built, and the
// per-game variables as the game loop sets them. Tests change from here what their case needs; the
// tests of the layers below start from fresh_field.h or fresh_screen.h.
#pragma once

#include "field/field.h"
#include "game/program.h"

inline void StartFromFreshGame() {
  SetDefaults();
  ClearGrids();
  QuitAfterGame = 1;
  FieldUnsolved = 2;
  FlagsLeft = 10;
  GameOver = 0;
}
