// The pointer's arrow as the hosts show it over the picture, one game pixel to each dot: 'X'
// black outline, '.' white inside, blank clear; its tip, the hot spot, is the top left (0, 0).
// The SDL host draws it from these rows, and the build writes them into the browser page
// (tools/pagegen).
#pragma once

#include <iterator>

// clang-format off
inline constexpr const char* ArrowRows[] = {
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X........X",
    "X.....XXXXX",
    "X..X..X",
    "X.X X..X",
    "XX  X..X",
    "X    X..X",
    "     X..X",
    "      X..X",
    "      X..X",
    "       XX",
};
// clang-format on
inline constexpr int ArrowWidth = 11;
inline constexpr int ArrowHeight = static_cast<int>(std::size(ArrowRows));
