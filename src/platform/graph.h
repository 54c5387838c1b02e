// Our own graphics library: a 640 x 480 screen of colour numbers 0..15 with the operations the
// game draws with. Bars are clipped to the screen, lines are one pixel wide, text uses the 8 x 8
// font of code page 437, and images use the four-plane format of the 16-colour mode.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Drivers and modes for InitGraph. Detect picks the only mode there is: 640 x 480, 16 colours.
inline constexpr int Detect = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHi = 2;

// Fill styles for SetFillStyle; SolidFill is the one the game uses.
inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;
inline constexpr int UserFill = 12;

// Text justification and style.
inline constexpr int LeftText = 0;
inline constexpr int CenterText = 1;
inline constexpr int RightText = 2;
inline constexpr int BottomText = 0;
inline constexpr int TopText = 2;
inline constexpr int DefaultFont = 0;
inline constexpr int HorizDir = 0;

// PutImage modes.
inline constexpr int CopyPut = 0;
inline constexpr int XORPut = 1;

using FillPatternType = std::array<std::uint8_t, 8>;

struct ViewPortType {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 639;
  int Y2 = 479;
  bool Clip = true;
};

// Starts graphics mode; the driver path is ignored. The screen is cleared to colour 0.
void InitGraph(int& GraphDriver, int& GraphMode, std::string_view PathToDriver);
void CloseGraph();
void ClearDevice();

// The queries GetColor, GetBkColor, GetPixel and TextWidth are the library's own; the game never
// asks them, but the tests read the drawing state through them (the colour a rim leaves in force,
// for one, is what the message box writes in).
void SetColor(int Color);
int GetColor();
// Pixel value 0 then displays as palette entry Color.
void SetBkColor(int Color);
int GetBkColor();

// A set bit of the pattern takes the fill colour, a clear bit colour 0.
void SetFillPattern(const FillPatternType& Pattern, int Color);
void SetFillStyle(int Pattern, int Color);
// Fills (X1, Y1)-(X2, Y2), both corners included, clipped to the screen.
void Bar(int X1, int Y1, int X2, int Y2);
void Line(int X1, int Y1, int X2, int Y2);
void PutPixel(int X, int Y, int Color);
int GetPixel(int X, int Y);

// Draws code-page bytes in the 8 x 8 font. Only the glyphs' pixels are set; the rest of each
// character cell keeps what it showed. Centred text of n characters starts 4n pixels left of X.
void OutTextXY(int X, int Y, std::string_view Text);
void SetTextJustify(int Horiz, int Vert);
void SetTextStyle(int Font, int Direction, int CharSize);
int TextWidth(std::string_view Text);

void GetViewSettings(ViewPortType& ViewPort);

// Image format: width - 1 and height - 1 as little-endian 16-bit words, then each row as four
// plane slices (intensity, red, green, blue) of (width + 7) / 8 bytes, then two trailing bytes.
unsigned ImageSize(int X1, int Y1, int X2, int Y2);
void GetImage(int X1, int Y1, int X2, int Y2, void* BitMap);
void PutImage(int X, int Y, const void* BitMap, int Mode);
