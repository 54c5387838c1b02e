// How the 640 x 480 picture sits in the window: scaled by a whole number, centred, black around,
// and the copying of changed rectangles into rows of display pixels. Nothing here knows SDL, so
// the tests reach it without a window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/framebuffer.h"
#include "platform/picture_fit.h"

struct PictureLayout {
  int Scale = 1;
  int OffsetX = 0;
  int OffsetY = 0;
};

// A width and height in display pixels.
struct PixelSize {
  int Width = 0;
  int Height = 0;
  constexpr bool operator==(const PixelSize&) const = default;
};

// What shows of a surface of size SurfaceArea in a window of size WindowArea: the part both
// cover. SDL makes its window surface for the size it believes the window has, which can lag the
// window's own; the picture is laid out for this part, so that it never shows cut, and the
// pointer is read through that same layout.
constexpr PixelSize ShownPart(PixelSize WindowArea, PixelSize SurfaceArea) {
  return {std::min(WindowArea.Width, SurfaceArea.Width),
          std::min(WindowArea.Height, SurfaceArea.Height)};
}

// The room a window's frame is given where the desktop has not told its size: side borders, and a
// title bar with a border below.
inline constexpr int FrameAllowanceWidth = 32;
inline constexpr int FrameAllowanceHeight = 64;

// The scale the window opens at: the largest whole one at which the window and its frame
// (FrameWidth x FrameHeight pixels around it) fit the desktop's usable area, and never below 1.
constexpr int StartScale(int UsableWidth, int UsableHeight, int FrameWidth, int FrameHeight) {
  return FittingScale(UsableWidth - FrameWidth, UsableHeight - FrameHeight);
}

// The start scale on a high-density output, Density device pixels to a point (2 on a Wayland output
// of scale 2), where the desktop's sizes (Usable, Frame) are in points and the scale counts device
// pixels. A window surface that SDL makes in points (SDL before 2.28) is stretched by Density on
// its way out, so that only the multiples of Density show each game pixel as a whole block.
constexpr int DenseStartScale(int UsableWidth, int UsableHeight, int FrameWidth, int FrameHeight,
                              int Density, bool SurfaceInPoints) {
  const int Scale = StartScale(UsableWidth * Density, UsableHeight * Density, FrameWidth * Density,
                               FrameHeight * Density);
  if (!SurfaceInPoints || Density <= 1) return Scale;
  return std::max(Density, Scale / Density * Density);
}

// The picture centred in a target of Width x Height pixels. A target smaller than the picture
// gets a negative offset: the middle of the picture shows and its edges are cut off.
constexpr PictureLayout LayoutFor(int Width, int Height) {
  const int Scale = FittingScale(Width, Height);
  return {Scale, (Width - ScreenWidth * Scale) / 2, (Height - ScreenHeight * Scale) / 2};
}

// The game pixel that target pixel (PX, PY) shows, clamped to the screen, so that the black
// border beside the picture counts as its nearest edge.
struct GamePoint {
  int X = 0;
  int Y = 0;
};
constexpr GamePoint TargetToGame(const PictureLayout& Layout, int PX, int PY) {
  // Floor division: a point left of the picture must not truncate onto column 0 from both sides
  // and then be mistaken for inside; the clamp below settles it either way.
  auto FloorDiv = [](int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); };
  return {std::clamp(FloorDiv(PX - Layout.OffsetX, Layout.Scale), 0, ScreenWidth - 1),
          std::clamp(FloorDiv(PY - Layout.OffsetY, Layout.Scale), 0, ScreenHeight - 1)};
}

// The target pixel at the middle of game pixel (X, Y), where the host pointer is put so that it
// maps straight back to (X, Y).
constexpr GamePoint GameToTarget(const PictureLayout& Layout, int X, int Y) {
  return {Layout.OffsetX + X * Layout.Scale + Layout.Scale / 2,
          Layout.OffsetY + Y * Layout.Scale + Layout.Scale / 2};
}

// A changed rectangle of the screen in target pixels, cut to the target; empty when nothing of
// it shows.
constexpr PixelRect TargetRectFor(const PictureLayout& Layout, const PixelRect& Rect, int Width,
                                  int Height) {
  return {std::max(0, Layout.OffsetX + Rect.X1 * Layout.Scale),
          std::max(0, Layout.OffsetY + Rect.Y1 * Layout.Scale),
          std::min(Width - 1, Layout.OffsetX + (Rect.X2 + 1) * Layout.Scale - 1),
          std::min(Height - 1, Layout.OffsetY + (Rect.Y2 + 1) * Layout.Scale - 1)};
}

// A target of packed pixels of Bytes bytes each (1 to 4), Pitch bytes from row to row.
struct PixelTarget {
  std::uint8_t* Pixels = nullptr;
  int Pitch = 0;
  int Width = 0;
  int Height = 0;
  int Bytes = 4;
};

namespace FrameScalingDetail {

template <int Bytes>
inline void Store(std::uint8_t* At, std::uint32_t Value) {
  if constexpr (Bytes == 4) {
    const auto V = Value;
    std::memcpy(At, &V, 4);
  } else if constexpr (Bytes == 2) {
    const auto V = static_cast<std::uint16_t>(Value);
    std::memcpy(At, &V, 2);
  } else if constexpr (Bytes == 1) {
    *At = static_cast<std::uint8_t>(Value);
  } else {
    // Three-byte pixels keep the value's bytes in memory order of a little-endian word.
    At[0] = static_cast<std::uint8_t>(Value);
    At[1] = static_cast<std::uint8_t>(Value >> 8);
    At[2] = static_cast<std::uint8_t>(Value >> 16);
  }
}

// The general path: any scale and any pixel size, one column at a time.
template <int Bytes>
void ScaleRectGeneral(const std::uint8_t* Frame, const std::uint32_t (&Table)[16],
                      const PictureLayout& Layout, const PixelRect& Rect,
                      const PixelTarget& Target) {
  const PixelRect OnScreen{std::max(Rect.X1, 0), std::max(Rect.Y1, 0),
                           std::min(Rect.X2, ScreenWidth - 1), std::min(Rect.Y2, ScreenHeight - 1)};
  if (OnScreen.Empty()) return;
  const PixelRect Out = TargetRectFor(Layout, OnScreen, Target.Width, Target.Height);
  if (Out.Empty()) return;
  const int S = Layout.Scale;
  // Only the source pixels that show: the first and last columns may show in part.
  const int FirstX = (Out.X1 - Layout.OffsetX) / S;
  const int LastX = (Out.X2 - Layout.OffsetX) / S;
  const int FirstY = (Out.Y1 - Layout.OffsetY) / S;
  const int LastY = (Out.Y2 - Layout.OffsetY) / S;
  const std::size_t RowBytes = static_cast<std::size_t>(Out.X2 - Out.X1 + 1) * Bytes;
  for (int Y = FirstY; Y <= LastY; ++Y) {
    const int Top = std::max(Out.Y1, Layout.OffsetY + Y * S);
    const int Bottom = std::min(Out.Y2, Layout.OffsetY + Y * S + S - 1);
    std::uint8_t* const First =
        Target.Pixels + static_cast<std::ptrdiff_t>(Top) * Target.Pitch + Out.X1 * Bytes;
    const std::uint8_t* Source = Frame + static_cast<std::ptrdiff_t>(Y) * ScreenWidth;
    std::uint8_t* At = First;
    int Column = Out.X1;
    for (int X = FirstX; X <= LastX; ++X) {
      const std::uint32_t Value = Table[Source[X] & 15];
      const int End = std::min(Out.X2, Layout.OffsetX + X * S + S - 1);
      for (; Column <= End; ++Column, At += Bytes) Store<Bytes>(At, Value);
    }
    for (int Line = Top + 1; Line <= Bottom; ++Line) {
      std::memcpy(Target.Pixels + static_cast<std::ptrdiff_t>(Line) * Target.Pitch + Out.X1 * Bytes,
                  First, RowBytes);
    }
  }
}

// A whole scale S into pixels of four bytes, the format of nearly every display: each colour's
// row of S display values is made once, and a source pixel whose block shows whole is one store
// of it, with no division and no test per pixel. Only the first and last block of a line can be
// cut by the target's edge; they go a column at a time.
template <int S>
void ScaleRectWhole(const std::uint8_t* Frame, const std::uint32_t (&Table)[16],
                    const PictureLayout& Layout, const PixelRect& Rect, const PixelTarget& Target) {
  const PixelRect OnScreen{std::max(Rect.X1, 0), std::max(Rect.Y1, 0),
                           std::min(Rect.X2, ScreenWidth - 1), std::min(Rect.Y2, ScreenHeight - 1)};
  if (OnScreen.Empty()) return;
  const PixelRect Out = TargetRectFor(Layout, OnScreen, Target.Width, Target.Height);
  if (Out.Empty()) return;
  struct Block {
    std::uint32_t Values[S];
  };
  Block Blocks[16];
  for (int Colour = 0; Colour < 16; ++Colour) {
    for (int K = 0; K < S; ++K) Blocks[Colour].Values[K] = Table[Colour];
  }
  // Out never starts left of the picture, so these divide no negative number.
  const int FirstX = (Out.X1 - Layout.OffsetX) / S;
  const int LastX = (Out.X2 - Layout.OffsetX) / S;
  const int FirstY = (Out.Y1 - Layout.OffsetY) / S;
  const int LastY = (Out.Y2 - Layout.OffsetY) / S;
  // The columns of the first block left of the target's, and those of the last block that show.
  const int LeadCut = Out.X1 - Layout.OffsetX - FirstX * S;
  const int TailShown = Out.X2 - Layout.OffsetX - LastX * S + 1;
  // One past the last block that shows whole.
  const int WholeEnd = TailShown == S ? LastX + 1 : LastX;
  const std::size_t RowBytes = static_cast<std::size_t>(Out.X2 - Out.X1 + 1) * 4;
  for (int Y = FirstY; Y <= LastY; ++Y) {
    const int Top = std::max(Out.Y1, Layout.OffsetY + Y * S);
    const int Bottom = std::min(Out.Y2, Layout.OffsetY + Y * S + S - 1);
    std::uint8_t* const First =
        Target.Pixels + static_cast<std::ptrdiff_t>(Top) * Target.Pitch + Out.X1 * 4;
    const std::uint8_t* const Source = Frame + static_cast<std::ptrdiff_t>(Y) * ScreenWidth;
    std::uint8_t* At = First;
    int X = FirstX;
    const auto Columns = [&](int From, int To) {
      const std::uint32_t Value = Table[Source[X] & 15];
      for (int K = From; K <= To; ++K, At += 4) Store<4>(At, Value);
      ++X;
    };
    if (LeadCut > 0) Columns(LeadCut, FirstX == LastX ? TailShown - 1 : S - 1);
    for (; X < WholeEnd; ++X, At += sizeof(Block)) {
      std::memcpy(At, &Blocks[Source[X] & 15], sizeof(Block));
    }
    if (X == LastX) Columns(0, TailShown - 1);
    for (int Line = Top + 1; Line <= Bottom; ++Line) {
      std::memcpy(Target.Pixels + static_cast<std::ptrdiff_t>(Line) * Target.Pitch + Out.X1 * 4,
                  First, RowBytes);
    }
  }
}

}  // namespace FrameScalingDetail

// Writes the screen pixels of Rect into the target, each as a Scale x Scale block of the display
// value Table holds for its colour number, by the general path alone: what the fast paths of
// ScaleFrameRect must match pixel for pixel.
inline void ScaleFrameRectGeneral(const std::uint8_t* Frame, const std::uint32_t (&Table)[16],
                                  const PictureLayout& Layout, const PixelRect& Rect,
                                  const PixelTarget& Target) {
  using namespace FrameScalingDetail;
  switch (Target.Bytes) {
    case 4:
      ScaleRectGeneral<4>(Frame, Table, Layout, Rect, Target);
      break;
    case 3:
      ScaleRectGeneral<3>(Frame, Table, Layout, Rect, Target);
      break;
    case 2:
      ScaleRectGeneral<2>(Frame, Table, Layout, Rect, Target);
      break;
    case 1:
      ScaleRectGeneral<1>(Frame, Table, Layout, Rect, Target);
      break;
    default:
      break;
  }
}

// The same, by the fast path of scales 1 to 4 into pixels of four bytes where it applies.
inline void ScaleFrameRect(const std::uint8_t* Frame, const std::uint32_t (&Table)[16],
                           const PictureLayout& Layout, const PixelRect& Rect,
                           const PixelTarget& Target) {
  using namespace FrameScalingDetail;
  if (Target.Bytes == 4) {
    switch (Layout.Scale) {
      case 1:
        return ScaleRectWhole<1>(Frame, Table, Layout, Rect, Target);
      case 2:
        return ScaleRectWhole<2>(Frame, Table, Layout, Rect, Target);
      case 3:
        return ScaleRectWhole<3>(Frame, Table, Layout, Rect, Target);
      case 4:
        return ScaleRectWhole<4>(Frame, Table, Layout, Rect, Target);
      default:
        break;
    }
  }
  ScaleFrameRectGeneral(Frame, Table, Layout, Rect, Target);
}
