// The state of a field just set up, for the tests of the field and of what stands on it: the
// screen as at start-up, an 8 x 8 field with 10 mines, nothing built, and the field's per-game
// state as the game loop sets it. Tests change from here what their case needs.
#pragma once

#include "field/field.h"
#include "support/fresh_screen.h"

inline void StartFromFreshField() {
  StartFromFreshScreen();
  SetFieldDefaults();
  ClearGrids();
  FieldUnsolved = 2;
  FlagsLeft = 10;
  GameOver = 0;
}
