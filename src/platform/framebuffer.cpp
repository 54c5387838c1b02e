// The screen behind the graphics library: the colour numbers of every pixel, the palette entry
// that value 0 shows, and the list of rectangles changed since the hosts last presented. The list
// is kept merged as rectangles arrive, so a host converts only what was drawn.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/framebuffer_internal.h"

namespace {

std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
int Background = 0;
bool Active = false;
std::vector<PixelRect> Pending;
std::uint64_t Changes = 0;

// Beyond this many separate rectangles the host is better off converting their bounding box.
constexpr std::size_t MaxPendingRects = 32;

bool Contains(const PixelRect& Outer, const PixelRect& Inner) {
  return Outer.X1 <= Inner.X1 && Inner.X2 <= Outer.X2 && Outer.Y1 <= Inner.Y1 &&
         Inner.Y2 <= Outer.Y2;
}

// Two rectangles merge when they overlap or share an edge; touching only at a corner does not
// count, since their bounding box would be mostly pixels that nobody drew.
bool Touches(const PixelRect& A, const PixelRect& B) {
  const bool OverlapX = A.X1 <= B.X2 && B.X1 <= A.X2;
  const bool OverlapY = A.Y1 <= B.Y2 && B.Y1 <= A.Y2;
  const bool ReachX = A.X1 <= B.X2 + 1 && B.X1 <= A.X2 + 1;
  const bool ReachY = A.Y1 <= B.Y2 + 1 && B.Y1 <= A.Y2 + 1;
  return (OverlapX && ReachY) || (ReachX && OverlapY);
}

PixelRect Bounds(const PixelRect& A, const PixelRect& B) {
  return {std::min(A.X1, B.X1), std::min(A.Y1, B.Y1), std::max(A.X2, B.X2), std::max(A.Y2, B.Y2)};
}

}  // namespace

const std::array<std::uint8_t, ScreenWidth * ScreenHeight>& FramePixels() {
  return Pixels;
}

std::array<std::uint8_t, ScreenWidth * ScreenHeight>& WritableFramePixels() {
  return Pixels;
}

int FrameBackground() {
  return Background;
}

void SetFrameBackground(int Entry) {
  Background = Entry & 15;
}

std::uint32_t DisplayColour(int Value) {
  const int Colour = Value & 15;
  return Palette[static_cast<std::size_t>(Colour == 0 ? Background : Colour)];
}

bool GraphicsActive() {
  return Active;
}

void SetGraphicsActive(bool On) {
  Active = On;
}

void MarkChanged(const PixelRect& Rect) {
  ++Changes;
  PixelRect R{std::max(Rect.X1, 0), std::max(Rect.Y1, 0), std::min(Rect.X2, ScreenWidth - 1),
              std::min(Rect.Y2, ScreenHeight - 1)};
  if (R.Empty()) return;
  for (const PixelRect& Old : Pending) {
    if (Contains(Old, R)) return;
  }
  // The list never holds two rectangles that touch: the new one swallows every rectangle it
  // reaches, and since growing may bring it into reach of others, it looks again until none is.
  bool Grew = true;
  while (Grew) {
    Grew = false;
    for (std::size_t I = 0; I < Pending.size(); ++I) {
      if (Touches(Pending[I], R)) {
        R = Bounds(Pending[I], R);
        Pending[I] = Pending.back();
        Pending.pop_back();
        Grew = true;
        break;
      }
    }
  }
  Pending.push_back(R);
  if (Pending.size() > MaxPendingRects) {
    PixelRect All = Pending.front();
    for (const PixelRect& Old : Pending) All = Bounds(All, Old);
    Pending.assign(1, All);
  }
}

std::vector<PixelRect> TakeChangedRects() {
  std::vector<PixelRect> Taken;
  Taken.swap(Pending);
  return Taken;
}

std::uint64_t FrameChangeCount() {
  return Changes;
}

bool FrameChanged() {
  return !Pending.empty();
}

void ClearChangedRects() {
  Pending.clear();
}
