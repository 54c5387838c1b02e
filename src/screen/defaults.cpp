// The start values of the screen's state: the sprites, the two drawing settings, the clock.
#include "screen/defaults.h"

#include "screen/cells.h"
#include "screen/clock.h"
#include "screen/sprites.h"

void SetScreenDefaults() {
  FillSpriteTable();
  FrameStyle = 1;
  SchemeColour = 2;
  ClockHours = ClockMinutes = ClockSeconds = 0;
  ClockElapsedSeconds = 0;
}
