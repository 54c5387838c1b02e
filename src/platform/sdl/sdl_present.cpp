// Presenting the framebuffer into an SDL surface: the palette in the surface's format, changed
// rectangles scaled into it by the shared scaling code, and the pointer's arrow.
#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/pointer_arrow.h"

namespace {

PixelTarget TargetOf(SDL_Surface* Surface) {
  return {static_cast<std::uint8_t*>(Surface->pixels), Surface->pitch, Surface->w, Surface->h,
          Surface->format->BytesPerPixel};
}

// The part of Rect that lies on the surface; empty (zero width) when none does.
SDL_Rect OnSurface(const SDL_Surface* Surface, const SDL_Rect& Rect) {
  const SDL_Rect Whole{0, 0, Surface->w, Surface->h};
  SDL_Rect Cut{0, 0, 0, 0};
  if (SDL_IntersectRect(&Whole, &Rect, &Cut) == SDL_FALSE) return {0, 0, 0, 0};
  return Cut;
}

// Puts back the picture under Rect: the game pixels whose blocks it covers, and the black border
// where it reaches past the picture.
void RestorePicture(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout,
                    const SDL_Rect& Rect) {
  const SDL_Rect Cut = OnSurface(Surface, Rect);
  if (Cut.w <= 0) return;
  SDL_FillRect(Surface, &Cut, SDL_MapRGB(Surface->format, 0, 0, 0));
  // The arrow never starts left of or above the picture, so the divisions see no negative number.
  const int S = Layout.Scale;
  const PixelRect Pixels{(Cut.x - Layout.OffsetX) / S, (Cut.y - Layout.OffsetY) / S,
                         (Cut.x + Cut.w - 1 - Layout.OffsetX) / S,
                         (Cut.y + Cut.h - 1 - Layout.OffsetY) / S};
  if (SDL_MUSTLOCK(Surface) && SDL_LockSurface(Surface) != 0) return;
  ScaleFrameRect(FramePixels().data(), Table.Values, Layout, Pixels, TargetOf(Surface));
  if (SDL_MUSTLOCK(Surface)) SDL_UnlockSurface(Surface);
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

SDL_Surface* MakeArrowImage(int Scale) {
  SDL_Surface* Image = SDL_CreateRGBSurfaceWithFormat(0, ArrowWidth * Scale, ArrowHeight * Scale,
                                                      32, SDL_PIXELFORMAT_ARGB8888);
  if (Image == nullptr) return nullptr;
  for (int Y = 0; Y < Image->h; ++Y) {
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Image->pixels) +
                                                 static_cast<std::ptrdiff_t>(Y) * Image->pitch);
    const char* Pattern = ArrowRows[Y / Scale];
    const int Length = static_cast<int>(std::char_traits<char>::length(Pattern));
    for (int X = 0; X < Image->w; ++X) {
      const char Dot = X / Scale < Length ? Pattern[X / Scale] : ' ';
      Row[X] = Dot == 'X' ? 0xFF000000u : Dot == '.' ? 0xFFFFFFFFu : 0x00000000u;
    }
  }
  SDL_SetSurfaceBlendMode(Image, SDL_BLENDMODE_BLEND);
  return Image;
}

SDL_Surface* MakeIconImage(const IconBitmap& Icon, int Side) {
  if (Icon.Width <= 0 || Icon.Height <= 0 ||
      Icon.Colours.size() != static_cast<std::size_t>(Icon.Width) * Icon.Height) {
    return nullptr;
  }
  const int Scale = std::max(1, std::min(Side / Icon.Width, Side / Icon.Height));
  SDL_Surface* Image = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (Image == nullptr) return nullptr;
  const int Left = (Side - Icon.Width * Scale) / 2;
  const int Top = (Side - Icon.Height * Scale) / 2;
  for (int Y = 0; Y < Side; ++Y) {
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Image->pixels) +
                                                 static_cast<std::ptrdiff_t>(Y) * Image->pitch);
    for (int X = 0; X < Side; ++X) {
      Row[X] = 0x00000000u;
      if (X < Left || Y < Top) continue;  // the clear margin around the picture
      const int Col = (X - Left) / Scale;
      const int Line = (Y - Top) / Scale;
      if (Col >= Icon.Width || Line >= Icon.Height) continue;
      const int Colour = Icon.Colours[static_cast<std::size_t>(Line * Icon.Width + Col)] & 15;
      if (Colour != Icon.Clear) Row[X] = 0xFF000000u | Palette[static_cast<std::size_t>(Colour)];
    }
  }
  return Image;
}

void PresentArrow(SDL_Surface* Surface, const DisplayTable& Table, const PictureLayout& Layout,
                  SDL_Surface* Arrow, bool Shown, int X, int Y, DrawnArrow& Drawn,
                  std::vector<SDL_Rect>& Updated) {
  if (Arrow == nullptr) Shown = false;
  const SDL_Rect Wanted = Shown ? SDL_Rect{Layout.OffsetX + X * Layout.Scale,
                                           Layout.OffsetY + Y * Layout.Scale, Arrow->w, Arrow->h}
                                : SDL_Rect{0, 0, 0, 0};
  const bool Moved = Shown != Drawn.Shown || (Shown && SDL_RectEquals(&Wanted, &Drawn.Rect) == 0);
  bool Crossed = false;
  if (Drawn.Shown) {
    for (const SDL_Rect& Rect : Updated) {
      if (SDL_HasIntersection(&Rect, &Drawn.Rect) == SDL_TRUE) Crossed = true;
    }
  }
  if (!Moved && !Crossed) return;
  // A rectangle drawn across the arrow left the rest of it standing: drawing it again over the
  // same place covers both, and nothing needs restoring.
  if (Drawn.Shown && Moved) {
    RestorePicture(Surface, Table, Layout, Drawn.Rect);
    const SDL_Rect Cut = OnSurface(Surface, Drawn.Rect);
    if (Cut.w > 0) Updated.push_back(Cut);
  }
  Drawn = {Shown, Wanted};
  if (!Shown) return;
  SDL_Rect Target = Wanted;
  SDL_BlitSurface(Arrow, nullptr, Surface, &Target);
  const SDL_Rect Cut = OnSurface(Surface, Wanted);
  if (Cut.w > 0) Updated.push_back(Cut);
}
