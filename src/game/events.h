// The one event handler behind the settings menu and every menu opened from it, and the small
// handler of the play-again question.
#pragma once

#include <cstdint>

void HandleEvent(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
                 std::int16_t Y, char Key);
void HandleAgainAnswer(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
                       std::int16_t Y, char Key);
