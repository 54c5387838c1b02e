// The fit by which every host lays out the 640 x 480 picture: the whole-number fit of the desktop's
// window (platform/sdl/frame_scaling.h), and the browser page's fit, which is the whole-number one
// where it fills the screen well and a sharp fractional one where it does not. The page asks the
// web host for it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/framebuffer.h"

// The largest whole scale at which the picture fits Width x Height pixels, and never below 1.
constexpr int FittingScale(int Width, int Height) {
  return std::max(1, std::min(Width / ScreenWidth, Height / ScreenHeight));
}

// How the browser page shows the picture in Width x Height device pixels: Width x Height device
// pixels of its own, drawn at the whole scale DrawScale with nearest-neighbour sampling and, where
// it is not Whole, reduced from there to its size with smoothing (SharpTap).
struct PictureFit {
  int Width = ScreenWidth;
  int Height = ScreenHeight;
  int DrawScale = 1;
  bool Whole = true;
  constexpr bool operator==(const PictureFit&) const = default;
};

// One device pixel of a row (or column) of Size device pixels that shows a row of Game game pixels,
// as sharp bilinear reduction from the picture drawn DrawScale times larger makes it: game pixel
// Index blended with Index + 1, which has Weight of 256 (0: Index alone).
struct SharpTap {
  int Index = 0;
  int Weight = 0;
  constexpr bool operator==(const SharpTap&) const = default;
};

constexpr SharpTap SharpTapAt(int Out, int Size, int Game, int DrawScale) {
  // The middle of device pixel Out among the DrawScale x Game drawn pixels, less half a drawn
  // pixel: the drawn pixel at and after it are the two that bilinear sampling blends. In halves of
  // a device pixel, so that it stays whole.
  const std::int64_t Numerator = static_cast<std::int64_t>(2 * Out + 1) * Game * DrawScale - Size;
  const std::int64_t Denominator = 2 * static_cast<std::int64_t>(Size);
  if (Numerator < 0) return {0, 0};
  const std::int64_t Drawn = Numerator / Denominator;
  const std::int64_t Last = static_cast<std::int64_t>(Game) * DrawScale - 1;
  if (Drawn >= Last) return {Game - 1, 0};
  const int Index = static_cast<int>(Drawn / DrawScale);
  // Both drawn pixels show the same game pixel: no blend.
  if ((Drawn + 1) / DrawScale == Index) return {Index, 0};
  const std::int64_t Part = Numerator - Drawn * Denominator;
  return {Index, static_cast<int>((Part * 256 + Denominator / 2) / Denominator)};
}

// The device pixel of Size that holds the middle of game pixel Index of Game.
constexpr int MiddlePixel(int Index, int Size, int Game) {
  return static_cast<int>(static_cast<std::int64_t>(2 * Index + 1) * Size / (2 * Game));
}

// True when, drawn at DrawScale and reduced to Size, the device pixel at the middle of every game
// pixel shows that game pixel alone.
constexpr bool MiddlesKeepTheirColour(int Size, int Game, int DrawScale) {
  for (int Index = 0; Index < Game; ++Index) {
    if (SharpTapAt(MiddlePixel(Index, Size, Game), Size, Game, DrawScale) != SharpTap{Index, 0}) {
      return false;
    }
  }
  return true;
}

// The page's fit in Width x Height device pixels. The largest whole scale that fits, where it
// leaves at most a tenth of the limiting dimension empty (scale 2 on a phone on its side, 844 x 390
// at three device pixels to a point, would leave 18 %); otherwise the largest size of the
// picture's shape that fits, drawn at the next whole scale up and reduced with smoothing. Between
// scales 1 and 2 the blend of two neighbours would reach the middle of some game pixels at the
// next whole scale up: the drawing scale goes further up there, until every game pixel's middle
// keeps its own colour. Below 640 x 480 the picture is reduced from scale 1, and there no drawing
// scale keeps every game pixel.
constexpr PictureFit FitPicture(int Width, int Height) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  const bool WidthLimits = static_cast<std::int64_t>(Width) * ScreenHeight <=
                           static_cast<std::int64_t>(Height) * ScreenWidth;
  const int Whole = std::min(Width / ScreenWidth, Height / ScreenHeight);
  const bool WholeFills =
      WidthLimits ? 10 * Whole * ScreenWidth >= 9 * Width : 10 * Whole * ScreenHeight >= 9 * Height;
  if (Whole >= 1 && WholeFills) return {ScreenWidth * Whole, ScreenHeight * Whole, Whole, true};
  PictureFit Fit;
  Fit.Whole = false;
  if (WidthLimits) {
    Fit.Width = Width;
    Fit.Height = std::max(
        1, static_cast<int>(static_cast<std::int64_t>(Width) * ScreenHeight / ScreenWidth));
  } else {
    Fit.Height = Height;
    Fit.Width = std::max(
        1, static_cast<int>(static_cast<std::int64_t>(Height) * ScreenWidth / ScreenHeight));
  }
  Fit.DrawScale = Whole + 1;
  if (Whole < 1) return Fit;
  // A few steps at most: a tenth over scale 1 keeps them at ten times the picture.
  while (Fit.DrawScale < 16 && !(MiddlesKeepTheirColour(Fit.Width, ScreenWidth, Fit.DrawScale) &&
                                 MiddlesKeepTheirColour(Fit.Height, ScreenHeight, Fit.DrawScale))) {
    ++Fit.DrawScale;
  }
  return Fit;
}
