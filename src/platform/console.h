// The console: a key buffer of DOS codes with KeyPressed and ReadKey, the text cursor on a grid
// of 80 x 30 cells of 8 x 16 pixels, and line input with echo in those cells.
#pragma once

#include <string>

// The buffer holds 15 keys, as the PC's did; further keys are dropped.
inline constexpr int KeyBufferSize = 15;

bool KeyPressed();
// The next key, waiting for one when the buffer is empty. A key without a character comes as 0
// and then its PC scan code on the next call.
char ReadKey();

// Column X (1..80) and row Y (1..30), the console's text cursor.
void GotoXY(int X, int Y);
void TextColor(int Color);
// Reads a line: printable characters are echoed in the text colour on cells of colour 0,
// Backspace removes the last one, Esc clears the line and Enter ends it; at most 126 characters.
std::string ReadLine();

// Hosts put keys in: a plain character as its code-page byte, a key without a character as its
// scan code with Extended set (it takes one place in the buffer and reads as 0, then the code).
void PostKey(unsigned char Code, bool Extended);
void ClearKeyBuffer();
int KeysWaiting();

// Codes of keys with a character that the menus and the line input read.
namespace CharCode {
inline constexpr char Backspace = 8, Tab = 9, Enter = 13, Esc = 27, Space = 32, Backslash = 92;
}

// Scan codes of keys without a character.
namespace ScanCode {
inline constexpr unsigned char F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
                               Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83,
                               F11 = 133, F12 = 134;
}
