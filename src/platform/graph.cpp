// Our own graphics library on the 640 x 480 screen of colour numbers: bars through an 8 x 8 fill
// pattern, one-pixel lines, text in the 8 x 8 font, and images in the four-plane format of the
// 16-colour mode. Everything clips to the screen; every drawing call records what it touched.
#include "platform/graph.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/framebuffer_internal.h"
#include "platform/host.h"

namespace {

// The drawing state that the setters change and the drawing calls read. Its defaults are the state
// a fresh start has, since InitGraph resets by assigning a new GraphState.
struct GraphState {
  // Kept as given, not cut to 0..15: GetColor returns the caller's number, and the drawing calls
  // mask it when they draw.
  int Colour = 15;
  int BkColour = 0;
  FillPatternType Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The last pattern from SetFillPattern, kept apart from Pattern so that UserFill can bring it
  // back after a solid or empty fill.
  FillPatternType UserPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int FillColour = 15;
  int HorizJustify = LeftText;
  int VertJustify = TopText;
  int CharSize = 1;
};

GraphState State;

constexpr FillPatternType SolidPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr FillPatternType EmptyPattern{};

const PixelRect WholeScreen{0, 0, ScreenWidth - 1, ScreenHeight - 1};

bool OnScreen(int X, int Y) {
  return X >= 0 && X < ScreenWidth && Y >= 0 && Y < ScreenHeight;
}

// Y is not checked, so callers clip it or ask OnScreen first; a row outside 0..479 would point
// outside the pixels.
std::uint8_t* Row(int Y) {
  return WritableFramePixels().data() + static_cast<std::ptrdiff_t>(Y) * ScreenWidth;
}

// Drops a pixel off the screen and marks nothing changed; the caller marks the bounds of the whole
// shape once.
void Plot(int X, int Y, int Colour) {
  if (OnScreen(X, Y)) Row(Y)[X] = static_cast<std::uint8_t>(Colour & 15);
}

void ClearScreen() {
  WritableFramePixels().fill(0);
  MarkChanged(WholeScreen);
}

// Image header words are little-endian whatever the machine.
int ReadWord(const std::uint8_t* At) {
  return At[0] | (At[1] << 8);
}

// Keeps the low 16 bits only: 639 (0x027F) is stored as 0x7F, 0x02.
void WriteWord(std::uint8_t* At, int Value) {
  At[0] = static_cast<std::uint8_t>(Value & 0xFF);
  At[1] = static_cast<std::uint8_t>((Value >> 8) & 0xFF);
}

}  // namespace

void InitGraph(int& GraphDriver, int& GraphMode, std::string_view /*PathToDriver*/) {
  GraphDriver = VGA;
  GraphMode = VGAHi;
  State = GraphState{};
  SetFrameBackground(0);
  SetGraphicsActive(true);
  // Comes before ClearScreen, which marks the whole screen; the other way round that mark would be
  // lost and the host would not learn of the cleared picture.
  ClearChangedRects();
  ClearScreen();
  if (HasHost()) CurrentHost().GraphicsModeChanged(true);
  NoteActivity();
}

// The pixels and the drawing state stay as they are; only InitGraph resets them.
void CloseGraph() {
  SetGraphicsActive(false);
  if (HasHost()) CurrentHost().GraphicsModeChanged(false);
  NoteActivity();
}

void ClearDevice() {
  ClearScreen();
  NoteActivity();
}

void SetColor(int Color) {
  State.Colour = Color;
}

int GetColor() {
  return State.Colour;
}

void SetBkColor(int Color) {
  State.BkColour = Color;
  SetFrameBackground(Color);
  // No pixel value changes, but every pixel of value 0 now displays differently, wherever it is.
  MarkChanged(WholeScreen);
  NoteActivity();
}

int GetBkColor() {
  return State.BkColour;
}

void SetFillPattern(const FillPatternType& Pattern, int Color) {
  State.UserPattern = Pattern;
  State.Pattern = Pattern;
  State.FillColour = Color;
}

// Only the empty, solid and user patterns exist here; any other style fills solid.
void SetFillStyle(int Pattern, int Color) {
  if (Pattern == EmptyFill) {
    State.Pattern = EmptyPattern;
  } else if (Pattern == UserFill) {
    State.Pattern = State.UserPattern;
  } else {
    State.Pattern = SolidPattern;
  }
  State.FillColour = Color;
}

// The corners may come in any order: they are sorted first and then clipped, so the loops write to
// the row without a check per pixel.
void Bar(int X1, int Y1, int X2, int Y2) {
  NoteActivity();
  const int Left = std::max(std::min(X1, X2), 0);
  const int Right = std::min(std::max(X1, X2), ScreenWidth - 1);
  const int Top = std::max(std::min(Y1, Y2), 0);
  const int Bottom = std::min(std::max(Y1, Y2), ScreenHeight - 1);
  if (Left > Right || Top > Bottom) return;
  const auto Fill = static_cast<std::uint8_t>(State.FillColour & 15);
  const int Width = Right - Left + 1;
  for (int Y = Top; Y <= Bottom; ++Y) {
    std::uint8_t* Out = Row(Y) + Left;
    // The pattern is anchored to the screen: its row is y mod 8 and its bit 7 is x mod 8 = 0.
    const std::uint8_t Bits = State.Pattern[static_cast<std::size_t>(Y & 7)];
    // A row of equal bits needs no test per pixel. Clear bits write colour 0 here too, so an empty
    // pattern erases.
    if (Bits == 0xFF || Bits == 0x00) {
      std::memset(Out, Bits == 0xFF ? Fill : 0, static_cast<std::size_t>(Width));
      continue;
    }
    for (int X = Left; X <= Right; ++X) {
      *Out++ = ((Bits >> (7 - (X & 7))) & 1) != 0 ? Fill : 0;
    }
  }
  MarkChanged({Left, Top, Right, Bottom});
}

// Bresenham's algorithm for all directions, with DY held negative and Error weighing the two axes.
// From (0,0) to (4,2), DX = 4, DY = -2 and Error starts at 2; the pixels are (0,0), (1,1), (2,1),
// (3,2), (4,2).
void Line(int X1, int Y1, int X2, int Y2) {
  NoteActivity();
  const int Colour = State.Colour & 15;
  const int DX = std::abs(X2 - X1);
  const int DY = -std::abs(Y2 - Y1);
  const int StepX = X1 < X2 ? 1 : -1;
  const int StepY = Y1 < Y2 ? 1 : -1;
  int Error = DX + DY;
  int X = X1;
  int Y = Y1;
  for (;;) {
    Plot(X, Y, Colour);
    // Tested after plotting, so the end point is drawn and a line of no length gives one pixel.
    if (X == X2 && Y == Y2) break;
    // Taken once before Error changes, so both tests judge the same position and one pass can step
    // diagonally.
    const int Twice = 2 * Error;
    if (Twice >= DY) {
      Error += DY;
      X += StepX;
    }
    if (Twice <= DX) {
      Error += DX;
      Y += StepY;
    }
  }
  // Sorted because a rectangle with X2 < X1 counts as empty and would be ignored; MarkChanged does
  // the clipping.
  MarkChanged({std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)});
}

void PutPixel(int X, int Y, int Color) {
  NoteActivity();
  Plot(X, Y, Color);
  MarkChanged({X, Y, X, Y});
}

int GetPixel(int X, int Y) {
  // Off the screen the answer is 0, which GetImage relies on for areas that reach over the edge.
  return OnScreen(X, Y) ? Row(Y)[X] : 0;
}

void OutTextXY(int X, int Y, std::string_view Text) {
  NoteActivity();
  if (Text.empty()) return;
  const int Scale = State.CharSize;
  const int Cell = 8 * Scale;
  const int Width = Cell * static_cast<int>(Text.size());
  int Left = X;
  // Three characters at size 2 are 48 pixels wide, so centred on X = 100 they start at 76.
  if (State.HorizJustify == CenterText) Left = X - Width / 2;
  if (State.HorizJustify == RightText) Left = X - Width;
  int Top = Y;
  if (State.VertJustify == CenterText) Top = Y - Cell / 2;
  // The + 1 puts the last pixel row on Y itself: with Y = 100 and 8-pixel cells the text covers
  // rows 93 to 100.
  if (State.VertJustify == BottomText) Top = Y - Cell + 1;
  const int Colour = State.Colour & 15;
  int CellLeft = Left;
  for (const char Ch : Text) {
    // The cast matters where char is signed: a code-page byte above 127 would otherwise become a
    // negative index.
    const auto& Glyph = Font8x8[static_cast<unsigned char>(Ch)];
    for (int GlyphRow = 0; GlyphRow < 8; ++GlyphRow) {
      const std::uint8_t Bits = Glyph[static_cast<std::size_t>(GlyphRow)];
      if (Bits == 0) continue;
      for (int GlyphCol = 0; GlyphCol < 8; ++GlyphCol) {
        if (((Bits >> (7 - GlyphCol)) & 1) == 0) continue;
        for (int SY = 0; SY < Scale; ++SY) {
          for (int SX = 0; SX < Scale; ++SX) {
            Plot(CellLeft + GlyphCol * Scale + SX, Top + GlyphRow * Scale + SY, Colour);
          }
        }
      }
    }
    CellLeft += Cell;
  }
  // Marks the full cells, including pixels the glyphs left alone.
  MarkChanged({Left, Top, Left + Width - 1, Top + Cell - 1});
}

void SetTextJustify(int Horiz, int Vert) {
  State.HorizJustify = Horiz;
  State.VertJustify = Vert;
}

// Only the 8 x 8 font exists; a size above 1 scales its pixels, and 0 means the normal size.
void SetTextStyle(int /*Font*/, int /*Direction*/, int CharSize) {
  // The lower bound also turns negative sizes into 1, so a cell is never narrower than 8 pixels.
  State.CharSize = std::clamp(CharSize, 1, 10);
}

int TextWidth(std::string_view Text) {
  return 8 * State.CharSize * static_cast<int>(Text.size());
}

void GetViewSettings(ViewPortType& ViewPort) {
  ViewPort = ViewPortType{0, 0, 639, 479, true};
}

// The bytes GetImage writes for the same corners. An area 10 wide and 2 high takes 2 bytes per
// slice: 4 + 2 * 4 * 2 + 2 = 22.
unsigned ImageSize(int X1, int Y1, int X2, int Y2) {
  const int Width = std::abs(X2 - X1) + 1;
  const int Height = std::abs(Y2 - Y1) + 1;
  return static_cast<unsigned>(4 + Height * 4 * ((Width + 7) / 8) + 2);
}

// BitMap must have room for ImageSize bytes, as nothing here checks it. The area is not clipped.
void GetImage(int X1, int Y1, int X2, int Y2, void* BitMap) {
  const int Left = std::min(X1, X2);
  const int Top = std::min(Y1, Y2);
  const int Width = std::abs(X2 - X1) + 1;
  const int Height = std::abs(Y2 - Y1) + 1;
  const int SliceBytes = (Width + 7) / 8;
  auto* Out = static_cast<std::uint8_t*>(BitMap);
  WriteWord(Out, Width - 1);
  WriteWord(Out + 2, Height - 1);
  std::uint8_t* Rows = Out + 4;
  // The rows must start at zero because the loop below only sets bits; the two trailing bytes are
  // cleared along with them.
  std::memset(Rows, 0, static_cast<std::size_t>(Height * 4 * SliceBytes + 2));
  for (int R = 0; R < Height; ++R) {
    std::uint8_t* Slices = Rows + static_cast<std::ptrdiff_t>(R) * 4 * SliceBytes;
    for (int C = 0; C < Width; ++C) {
      const int Colour = GetPixel(Left + C, Top + R);
      if (Colour == 0) continue;
      // The leftmost pixel is the top bit: column 10 lies in byte 1 under mask 0x20.
      const auto Mask = static_cast<std::uint8_t>(0x80 >> (C & 7));
      // Slice 0 holds colour bit 3 (intensity), slice 3 bit 0 (blue).
      for (int Slice = 0; Slice < 4; ++Slice) {
        if ((Colour >> (3 - Slice)) & 1) Slices[Slice * SliceBytes + C / 8] |= Mask;
      }
    }
  }
}

// Reads the width, the height and the rows only; the two bytes after the rows are never touched.
void PutImage(int X, int Y, const void* BitMap, int Mode) {
  NoteActivity();
  const auto* In = static_cast<const std::uint8_t*>(BitMap);
  const int Width = ReadWord(In) + 1;
  const int Height = ReadWord(In + 2) + 1;
  const int SliceBytes = (Width + 7) / 8;
  const std::uint8_t* Rows = In + 4;
  const int Left = std::max(X, 0);
  const int Right = std::min(X + Width - 1, ScreenWidth - 1);
  const int Top = std::max(Y, 0);
  const int Bottom = std::min(Y + Height - 1, ScreenHeight - 1);
  if (Left > Right || Top > Bottom) return;
  for (int ScreenY = Top; ScreenY <= Bottom; ++ScreenY) {
    // Rows cut off at the top are skipped in the image too: with Y = -3, screen row 0 takes image
    // row 3.
    const std::uint8_t* Slices = Rows + static_cast<std::ptrdiff_t>(ScreenY - Y) * 4 * SliceBytes;
    std::uint8_t* Out = Row(ScreenY);
    for (int ScreenX = Left; ScreenX <= Right; ++ScreenX) {
      const int C = ScreenX - X;
      const int Shift = 7 - (C & 7);
      const int Byte = C / 8;
      const int Colour = (((Slices[Byte] >> Shift) & 1) << 3) |
                         (((Slices[SliceBytes + Byte] >> Shift) & 1) << 2) |
                         (((Slices[2 * SliceBytes + Byte] >> Shift) & 1) << 1) |
                         ((Slices[3 * SliceBytes + Byte] >> Shift) & 1);
      // Drawing the same image twice at one place with XORPut restores what was there; any other
      // mode overwrites, colour 0 included.
      if (Mode == XORPut) {
        Out[ScreenX] = static_cast<std::uint8_t>(Out[ScreenX] ^ Colour);
      } else {
        Out[ScreenX] = static_cast<std::uint8_t>(Colour);
      }
    }
  }
  MarkChanged({Left, Top, Right, Bottom});
}
