// The start values of the screen's state that carries over from game to game.
#pragma once

// The sprite table filled, the frame style 1 (raised), the colour scheme 2 (green) and the clock's
// last reading 00:00:00.
void SetScreenDefaults();
