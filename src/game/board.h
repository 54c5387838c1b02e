// The board branch of the event handler: keyboard focus, pointer steering, the mapping of an event
// to a cell, and the end-of-event rule that closes the menu once the field is solved.
#pragma once

#include <cstdint>

// 0: the keyboard steers the menu; 1: the steering letters move the pointer over the board. Set at
// start-up and kept from game to game.
extern std::int16_t BoardFocus;

void HandleBoardEvent(std::uint8_t& Done, std::int16_t Buttons, std::int16_t X, std::int16_t Y,
                      char Key);
