// The game-state variables that several subsystems read and write. They live for the whole run;
// the game loop resets the per-game ones at the start of every game.
#pragma once

#include <cstdint>

// 1: end the program when the settings menu closes; 0: the field was solved, or "Igen" again.
extern std::int16_t QuitAfterGame;
// 2: no solved test yet in this game; 1: not solved; 0: solved.
extern std::int16_t FieldUnsolved;
// MineCount minus the flags on the board; negative with more flags than mines.
extern std::int16_t FlagsLeft;
// 1 after a mine was stepped on: the board ignores cell actions until a new field is drawn.
extern std::int16_t GameOver;
// 0: the keyboard steers the menu; 1: the steering letters move the pointer over the board.
extern std::int16_t BoardFocus;
// The colour of the current scheme: 7, 13, 2 or 3.
extern std::int16_t SchemeColour;
