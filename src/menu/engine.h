// The pop-up menu engine: a framed box with a title and entries, polled until it closes. The whole
// game runs inside it: every choice, and every button action with nothing highlighted, goes to
// the menu's handler.
#pragma once

#include <cstdint>
#include <string_view>

#include "menu/tables.h"

// Done: the menu's close flag, non-zero on entry; the handler writes 0 to keep the menu open.
using MenuHandler = void (*)(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons,
                             std::int16_t X, std::int16_t Y, char Key);

// Entries points at entry 1; entry 0 is the record just ahead of it. The caller shows the pointer
// first; RunMenu returns with it hidden and the text justification left and top.
void RunMenu(std::int16_t Left, std::int16_t Top, std::string_view Title, MenuEntry* Entries,
             std::int16_t Count, MenuHandler Handler);
void DrawMenuEntry(std::int16_t Index, std::uint8_t Lit);
// The one-pixel 3-D rim of a box: white top and left, dark grey right and bottom when raised,
// the other way round when sunken. The drawing colour is left at the second one (8 raised, 15
// sunken), in which the boxes of the game write their texts.
void DrawRim(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2, bool Raised);
// DrawRim with the pointer hidden around it.
void DrawFrame3D(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                 std::int16_t Raised);
void WaitButtonsUp();
