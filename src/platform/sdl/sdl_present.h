// Presenting the framebuffer into an SDL surface: the sixteen display values in the surface's own
// pixel format, and the scaling of changed rectangles into it. The host and the benchmarks share
// it; only code under platform/sdl and bench/ includes this header.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/sdl/frame_scaling.h"

struct DisplayTable {
  std::uint32_t Values[16] = {};
  std::uint32_t Format = SDL_PIXELFORMAT_UNKNOWN;
  std::array<std::uint32_t, 16> Colours{};
};

// Brings the table up to the surface's format and the colours pixel values display as now
// (SetBkColor changes value 0); true when anything changed.
bool RefreshDisplayTable(DisplayTable& Table, const SDL_Surface* Surface);

// Scales the screen rectangles into the surface and lists the surface rectangles they cover in
// Updated (cleared first), ready for SDL_UpdateWindowSurfaceRects.
void DrawFrameRects(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout,
                    const std::vector<PixelRect>& Rects, std::vector<SDL_Rect>& Updated);

// Draws the whole picture and clears the border around it to black.
void DrawWholeFrame(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout);
