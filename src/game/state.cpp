// The game-state variables shared by the game loop, the event handler, the board and the drawing
// code. Their start values are the program's defaults; the start-up sets the focus and the scheme
// again, and the game loop the others at the start of every game.
#include "game/state.h"

std::int16_t QuitAfterGame = 1;
std::int16_t FieldUnsolved = 2;
std::int16_t FlagsLeft = 10;
std::int16_t GameOver = 0;
std::int16_t BoardFocus = 0;
std::int16_t SchemeColour = 2;
