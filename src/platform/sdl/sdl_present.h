// Presenting the framebuffer into an SDL surface: the sixteen display values in the surface's own
// pixel format, the scaling of changed rectangles into it, and the pointer's arrow, as the host's
// cursor image or drawn over the picture. The host and the benchmarks share it; only code under
// platform/sdl and bench/ includes this header.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_host.h"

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

// The pointer's arrow at a whole scale in ARGB8888: black outline, white inside, both opaque, and
// clear around them. Its tip, the hot spot, is the top left pixel. Null when SDL cannot make it.
SDL_Surface* MakeArrowImage(int Scale);

// The icon on a transparent square of Side x Side pixels in ARGB8888, scaled by the largest whole
// number that fits and centred, each of its pixels a square block, opaque but where it is clear.
// Null when SDL cannot make it or the icon has no pixels.
SDL_Surface* MakeIconImage(const IconBitmap& Icon, int Side);

// The arrow as the surface shows it, where the host draws the pointer itself.
struct DrawnArrow {
  bool Shown = false;
  SDL_Rect Rect{};  // the arrow's whole image on the surface, before cutting to the surface
};

// Brings the arrow drawn over the surface up to the pointer (Shown, at game pixel X, Y, the tip on
// the top left of that pixel's block) once the frame rectangles in Updated are drawn. Where it
// moved or was hidden, the picture under its old place comes back from the framebuffer; where it
// moved, was shown or a drawn rectangle crossed it, it is drawn anew. The surface rectangles it
// touched are added to Updated. Arrow is the image at Layout's scale; the framebuffer never gets
// the arrow, so that GetImage cannot capture it.
void PresentArrow(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout,
                  SDL_Surface* Arrow, bool Shown, int X, int Y, DrawnArrow& Drawn,
                  std::vector<SDL_Rect>& Updated);
