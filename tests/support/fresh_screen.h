// The state of the screen's tests at their start: the menu tables and the screen's own state (the
// sprite table, the frame style, the colour scheme, the clock) as at start-up.
#pragma once

#include "menu/tables.h"
#include "screen/defaults.h"

inline void StartFromFreshScreen() {
  RestoreMenuTables();
  SetScreenDefaults();
}
