// What the game itself writes into toplist.dat: six CR LF lines, three times of whole seconds and
// three names of the code page's printable letters, and the default table it writes when there
// is none. The browser page takes these from here (tools/pagegen) and asks CheckTableFile whether
// a file the player offers as the table is one the game could have written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/codepage.h"

// 9 h 6 min 8 s and longer (a game of more than a day too, whose clock display starts again at
// 00:00:00) is more than a 16-bit time can hold: the game records the longest time there is
// instead.
inline constexpr std::int32_t LongestTime = 32767;
// A typed name keeps its first fifteen letters.
inline constexpr std::size_t NameCapacity = 15;

// Only the code page's printable characters go into a name: a CR, LF or 0x1A in the file would
// break its six lines apart.
constexpr bool IsNameByte(unsigned char Byte) {
  return (Byte >= 32 && Byte <= 126) || Byte >= 128;
}

namespace default_holders {
inline constexpr auto First = Cp("Bajnok");
inline constexpr auto Second = Cp("Móricka");
inline constexpr auto Third = Cp("Törpicur");
}  // namespace default_holders

// The table made when toplist.dat is missing, lines 1 to 6 in code-page bytes.
inline constexpr std::array<std::string_view, 6> DefaultTableLines = {
    "50",
    "1500",
    "3000",
    default_holders::First.View(),
    default_holders::Second.View(),
    default_holders::Third.View()};

// Why a file is not one the game could have written.
enum class TableFault : int {
  None = 0,
  Empty = 1,        // no byte at all
  TooLarge = 2,     // more bytes than any table of the game (TableFileCapacity)
  NotSixLines = 3,  // not six lines each ended by CR LF, with nothing after the sixth
  NotATime = 4,     // a time line that is not 1 to 5 digits of 0 to LongestTime
  NotAName = 5,     // a name line longer than NameCapacity or with a byte no name has
};

struct TableCheck {
  TableFault Fault = TableFault::None;
  int Line = 0;  // 1 to 6, the line the fault is in; 0 for the file as a whole
};

// The largest file that is looked at all. The game's own tables are far smaller: six lines of at
// most five digits or fifteen letters with their line ends come to 72 bytes.
inline constexpr std::size_t TableFileCapacity = 1024;

TableCheck CheckTableFile(std::string_view Bytes);
