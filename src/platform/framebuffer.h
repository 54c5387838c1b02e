// The screen behind the graphics library, as the hosts see it: the colour numbers of every pixel,
// the colour that value 0 displays as, and the rectangles that changed since the last present.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// A rectangle of pixels, both corners included.
struct PixelRect {
  int X1 = 0;
  int Y1 = 0;
  int X2 = -1;
  int Y2 = -1;
  bool Empty() const { return X2 < X1 || Y2 < Y1; }
};

// The standard 16-colour palette, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Colour numbers, row by row from the top left.
const std::array<std::uint8_t, ScreenWidth * ScreenHeight>& FramePixels();
// The palette entry that pixel value 0 displays as (SetBkColor); the hosts go through
// DisplayColour, the tests ask here.
int FrameBackground();
// The display colour of a pixel value, with value 0 shown as the background entry.
std::uint32_t DisplayColour(int Value);
// True while graphics mode is on (between InitGraph and CloseGraph).
bool GraphicsActive();

// The rectangles changed since the last call, merged; the whole screen after SetBkColor.
std::vector<PixelRect> TakeChangedRects();
bool FrameChanged();
// Drawing routines call this for every area they touch.
void MarkChanged(const PixelRect& Rect);
// How many times a part of the frame has been marked changed: a host that sent the whole picture
// outside a present (an exposed window) sees whether anything was drawn since, and leaves the
// rectangles to the program's own present, which then has nothing new to send.
std::uint64_t FrameChangeCount();
