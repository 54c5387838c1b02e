// The console: the keyboard buffer of DOS key codes, the text cursor on the 80 x 30 grid of
// 8 x 16 cells over the graphics screen, and line input that echoes into those cells.
#include "platform/console.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fonts.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/idle.h"
#include "platform/readings.h"

namespace {

constexpr int Columns = 80;
constexpr int Rows = 30;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr std::size_t LineCapacity = 126;

// One buffer slot holds a whole key, as a word did on the PC: a key without a character keeps
// its scan code here and comes out of ReadKey as 0 and then that code.
struct KeySlot {
  unsigned char Code = 0;
  bool Extended = false;
};

std::array<KeySlot, KeyBufferSize> Buffer;
int Head = 0;
int Count = 0;
// The scan code still owed after ReadKey returned the 0 of an extended key.
int PendingScan = -1;

int CursorX = 1;
int CursorY = 1;
int TextColour = 7;

bool Printable(unsigned char Code) {
  return (Code >= 32 && Code <= 126) || Code >= 128;
}

// Draws one console cell: the cell filled with colour 0, the glyph over it in the text colour
// (Blank leaves only the fill). Pixels go one by one so that the game's colour and fill
// settings stay as they were.
void DrawCell(int Column, int Row, unsigned char Code, bool Blank) {
  if (Column < 1 || Column > Columns || Row < 1 || Row > Rows) return;
  const int Left = (Column - 1) * CellWidth;
  const int Top = (Row - 1) * CellHeight;
  const auto& Glyph = Font8x16[Code];
  for (int Y = 0; Y < CellHeight; ++Y) {
    for (int X = 0; X < CellWidth; ++X) {
      const bool Set = !Blank && (Glyph[static_cast<std::size_t>(Y)] & (0x80 >> X)) != 0;
      PutPixel(Left + X, Top + Y, Set ? TextColour : 0);
    }
  }
}

}  // namespace

void PostKey(unsigned char Code, bool Extended) {
  // A full buffer drops the key, so a key held down cannot run on after it is released.
  if (Count == KeyBufferSize) return;
  Buffer[static_cast<std::size_t>((Head + Count) % KeyBufferSize)] = KeySlot{Code, Extended};
  ++Count;
  NoteHostEvent();
  if (ReadingsTap* Tap = CurrentReadingsTap()) Tap->KeyPosted(Code, Extended);
}

void ClearKeyBuffer() {
  Head = 0;
  Count = 0;
  PendingScan = -1;
}

int KeysWaiting() {
  return Count + (PendingScan >= 0 ? 1 : 0);
}

bool KeyPressed() {
  // A key already waiting is the answer, whatever the polls before found: no wait for another.
  PollHost(KeysWaiting() == 0);
  return KeysWaiting() > 0;
}

char ReadKey() {
  if (PendingScan < 0 && Count == 0) {
    PresentIfChanged(true);
    while (Count == 0) CurrentHost().Pump(true);
  }
  NoteActivity();
  if (PendingScan >= 0) {
    const auto Scan = static_cast<unsigned char>(PendingScan);
    PendingScan = -1;
    return static_cast<char>(Scan);
  }
  const KeySlot Key = Buffer[static_cast<std::size_t>(Head)];
  Head = (Head + 1) % KeyBufferSize;
  --Count;
  if (Key.Extended) {
    PendingScan = Key.Code;
    return 0;
  }
  return static_cast<char>(Key.Code);
}

void GotoXY(int X, int Y) {
  // Like the console unit, a position off the grid leaves the cursor where it was.
  if (X < 1 || X > Columns || Y < 1 || Y > Rows) return;
  CursorX = X;
  CursorY = Y;
}

void TextColor(int Color) {
  TextColour = Color & 0x0F;
}

std::string ReadLine() {
  // The host hears when the line begins and ends, also when the program ends in between.
  struct LineInputNotice {
    LineInputNotice() { CurrentHost().LineInputChanged(true); }
    ~LineInputNotice() { CurrentHost().LineInputChanged(false); }
    LineInputNotice(const LineInputNotice&) = delete;
    LineInputNotice& operator=(const LineInputNotice&) = delete;
  } Notice;
  // Characters typed past the right edge of the screen are kept in the text but not drawn.
  const int StartColumn = CursorX;
  std::string Line;
  for (;;) {
    const auto Code = static_cast<unsigned char>(ReadKey());
    if (Code == 0) {
      ReadKey();  // the scan code of a key without a character: ignored like the key itself
    } else if (Code == CharCode::Enter) {
      break;
    } else if (Code == CharCode::Backspace) {
      if (!Line.empty()) {
        Line.pop_back();
        CursorX = StartColumn + static_cast<int>(Line.size());
        DrawCell(CursorX, CursorY, 0, true);
      }
    } else if (Code == CharCode::Esc) {
      for (std::size_t I = 0; I < Line.size(); ++I) {
        DrawCell(StartColumn + static_cast<int>(I), CursorY, 0, true);
      }
      Line.clear();
      CursorX = StartColumn;
    } else if (Printable(Code) && Line.size() < LineCapacity) {
      DrawCell(CursorX, CursorY, Code, false);
      Line.push_back(static_cast<char>(Code));
      CursorX = StartColumn + static_cast<int>(Line.size());
    }
  }
  // Enter takes the cursor to the start of the next row, as the console's echoed line end did.
  CursorX = 1;
  if (CursorY < Rows) ++CursorY;
  return Line;
}
