// The one event handler behind the settings menu and every menu opened from it, the best-times
// view that it opens, and the small handler of the play-again question.
#pragma once

#include <cstdint>

void HandleEvent(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
                 std::int16_t Y, char Key);
void HandleAgainAnswer(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
                       std::int16_t Y, char Key);
// Code 10, " A legjobb idök": the table over the board with a continue button on its top edge;
// the screen under it comes back when the button's menu closes.
void ShowBestTimes(std::uint8_t& Done);
