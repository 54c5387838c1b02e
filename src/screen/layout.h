// The fixed parts of the game screen: background, status line, side panel, the flag counter's
// text and refresh, and the message box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Everything around the board, with FlagCount as the counter's text. TopShift is taken from the
// x of every status-line text and PanelShift from that of every side-panel text, so that the
// game loop's left-justified call and a handler's centred one nearly agree.
void DrawScreenLayout(std::uint8_t TopShift, std::uint8_t PanelShift, std::string_view FlagCount);
// The counter's text: the decimal text cut to three characters, so -100 shows as "-10".
std::string FlagCountText(std::int16_t Flags);
// The counter's refresh area (290, 16)-(360, 32), with the count drawn at x = 320.
void RedrawFlagCount(std::int16_t Flags);
void DrawMessageBox();
