// The program: start-up, the game loop, shutdown. Runs on whichever host is installed and returns
// the exit code (0, or the runtime error's code).
#pragma once

#include <cstdint>

// 1: end the program when the settings menu closes; 0: the field was solved, or "Igen" again.
extern std::int16_t QuitAfterGame;

int RunProgram();

// The settings menu's top-left corner: every game is played inside it.
inline constexpr std::int16_t SettingsMenuLeft = 30;
inline constexpr std::int16_t SettingsMenuTop = 15;

// The start values of everything that carries over from game to game: the menu tables, the
// screen's (the sprite table, the frame style, the colour scheme, the clock's last reading), the
// size digits and the keyboard focus, each layer's through its own defaults. Start-up sets them
// before the graphics come on.
void SetDefaults();
