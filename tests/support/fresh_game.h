// The state of a game just set up, for the tests of the subsystems: an 8 x 8 field with 10 mines,
// nothing built, the menu tables and the sprites as at start-up, the screen variables at their
// start values. Tests change from here what their case needs.
#pragma once

#include "field/field.h"
#include "game/sizes.h"
#include "game/state.h"
#include "menu/tables.h"
#include "screen/cells.h"
#include "screen/sprites.h"

inline void StartFromFreshGame() {
  RestoreMenuTables();
  FillSpriteTable();
  WidthTens = 0;
  WidthUnits = 8;
  HeightTens = 0;
  HeightUnits = 8;
  MinesHundreds = 0;
  MinesTens = 1;
  MinesUnits = 0;
  ClearGrids();
  QuitAfterGame = 1;
  FieldUnsolved = 2;
  FlagsLeft = 10;
  GameOver = 0;
  BoardFocus = 0;
  SchemeColour = 2;
  FrameStyle = 1;
}
