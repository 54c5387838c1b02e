// The board branch of the event handler: keyboard focus, pointer steering, the mapping of an event
// to a cell, and the end-of-event rule that closes the menu once the field is solved.
#pragma once

#include <cstdint>

void HandleBoardEvent(std::uint8_t& Done, std::int16_t Buttons, std::int16_t X, std::int16_t Y,
                      char Key);
