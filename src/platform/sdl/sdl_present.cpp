// Presenting the framebuffer into an SDL surface: the palette in the surface's format, and changed
// rectangles scaled into it by the shared scaling code.
#include "platform/sdl/sdl_present.h"

#include <algorithm>

namespace {

PixelTarget TargetOf(SDL_Surface* Surface) {
  return {static_cast<std::uint8_t*>(Surface->pixels), Surface->pitch, Surface->w, Surface->h,
          Surface->format->BytesPerPixel};
}

}  // namespace

bool RefreshDisplayTable(DisplayTable& Table, const SDL_Surface* Surface) {
  std::array<std::uint32_t, 16> Colours{};
  for (int Value = 0; Value < 16; ++Value) {
    Colours[static_cast<std::size_t>(Value)] = DisplayColour(Value);
  }
  if (Table.Format == Surface->format->format && Table.Colours == Colours) return false;
  Table.Format = Surface->format->format;
  Table.Colours = Colours;
  for (std::size_t Value = 0; Value < 16; ++Value) {
    const std::uint32_t Rgb = Colours[Value];
    Table.Values[Value] = SDL_MapRGB(Surface->format, static_cast<Uint8>(Rgb >> 16),
                                     static_cast<Uint8>(Rgb >> 8), static_cast<Uint8>(Rgb));
  }
  return true;
}

void DrawFrameRects(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout,
                    const std::vector<PixelRect>& Rects, std::vector<SDL_Rect>& Updated) {
  Updated.clear();
  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  const PixelTarget Target = TargetOf(Surface);
  const std::uint8_t* Frame = FramePixels().data();
  for (const PixelRect& Rect : Rects) {
    const PixelRect Out = TargetRectFor(Layout, Rect, Surface->w, Surface->h);
    if (Out.Empty()) continue;
    ScaleFrameRect(Frame, Table.Values, Layout, Rect, Target);
    Updated.push_back({Out.X1, Out.Y1, Out.X2 - Out.X1 + 1, Out.Y2 - Out.Y1 + 1});
  }
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
}

void DrawWholeFrame(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout) {
  // Only the border is cleared: the picture covers the rest, and writing those megabytes twice
  // would cost as much again on the first frame, when every page of the surface is new.
  const int Left = std::max(0, Layout.OffsetX);
  const int Top = std::max(0, Layout.OffsetY);
  const int Right = std::min(Surface->w, Layout.OffsetX + ScreenWidth * Layout.Scale);
  const int Bottom = std::min(Surface->h, Layout.OffsetY + ScreenHeight * Layout.Scale);
  const SDL_Rect Border[] = {{0, 0, Surface->w, Top},
                             {0, Bottom, Surface->w, Surface->h - Bottom},
                             {0, Top, Left, Bottom - Top},
                             {Right, Top, Surface->w - Right, Bottom - Top}};
  const Uint32 Black = SDL_MapRGB(Surface->format, 0, 0, 0);
  for (const SDL_Rect& Strip : Border) {
    if (Strip.w > 0 && Strip.h > 0) SDL_FillRect(Surface, &Strip, Black);
  }
  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  ScaleFrameRect(FramePixels().data(), Table.Values, Layout,
                 {0, 0, ScreenWidth - 1, ScreenHeight - 1}, TargetOf(Surface));
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
}
