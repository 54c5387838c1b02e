// The BIOS's table of key codes for the keys the game reads, plain, with Shift, with Ctrl and with
// Alt: the character in the low byte, or 0 and the scan code (or the enhanced keyboard's
// extended code) when the key has no character in that state.
#include "platform/pckeys.h"

#include <array>
#include <cstddef>

#include "platform/console.h"

namespace {

using Kind = PcKeyCodes::Kind;

constexpr PcKeyCodes None{Kind::Nothing, 0};
constexpr PcKeyCodes Text{Kind::Typed, 0};
constexpr PcKeyCodes Ch(unsigned char Code) {
  return {Kind::Character, Code};
}
constexpr PcKeyCodes Ex(unsigned char Code) {
  return {Kind::Extended, Code};
}

struct KeyRow {
  PcKeyCodes Plain, Shift, Ctrl, Alt;
};

// One row per PcKey, in its order. None marks a combination the BIOS drops.
constexpr KeyRow Rows[] = {
    // The letters: Ctrl gives the control character 1 to 26, Alt 0 and the key's scan code.
    {Text, Text, Ch(1), Ex(30)},   // A
    {Text, Text, Ch(2), Ex(48)},   // B
    {Text, Text, Ch(3), Ex(46)},   // C
    {Text, Text, Ch(4), Ex(32)},   // D
    {Text, Text, Ch(5), Ex(18)},   // E
    {Text, Text, Ch(6), Ex(33)},   // F
    {Text, Text, Ch(7), Ex(34)},   // G
    {Text, Text, Ch(8), Ex(35)},   // H
    {Text, Text, Ch(9), Ex(23)},   // I
    {Text, Text, Ch(10), Ex(36)},  // J
    {Text, Text, Ch(11), Ex(37)},  // K
    {Text, Text, Ch(12), Ex(38)},  // L
    {Text, Text, Ch(13), Ex(50)},  // M
    {Text, Text, Ch(14), Ex(49)},  // N
    {Text, Text, Ch(15), Ex(24)},  // O
    {Text, Text, Ch(16), Ex(25)},  // P
    {Text, Text, Ch(17), Ex(16)},  // Q
    {Text, Text, Ch(18), Ex(19)},  // R
    {Text, Text, Ch(19), Ex(31)},  // S
    {Text, Text, Ch(20), Ex(20)},  // T
    {Text, Text, Ch(21), Ex(22)},  // U
    {Text, Text, Ch(22), Ex(47)},  // V
    {Text, Text, Ch(23), Ex(17)},  // W
    {Text, Text, Ch(24), Ex(45)},  // X
    {Text, Text, Ch(25), Ex(21)},  // Y
    {Text, Text, Ch(26), Ex(44)},  // Z
    // The digit row: Alt gives 120 to 131. Ctrl has a code only where the key carries a
    // character with one (2 @ gives NUL, 6 ^ gives RS, - _ gives US); on the others the BIOS
    // drops it.
    {Text, Text, None, Ex(120)},    // 1
    {Text, Text, Ex(3), Ex(121)},   // 2
    {Text, Text, None, Ex(122)},    // 3
    {Text, Text, None, Ex(123)},    // 4
    {Text, Text, None, Ex(124)},    // 5
    {Text, Text, Ch(30), Ex(125)},  // 6
    {Text, Text, None, Ex(126)},    // 7
    {Text, Text, None, Ex(127)},    // 8
    {Text, Text, None, Ex(128)},    // 9
    {Text, Text, None, Ex(129)},    // 0
    {Text, Text, Ch(31), Ex(130)},  // -
    {Text, Text, None, Ex(131)},    // =
    // The punctuation keys: Alt gives 0 and the scan code; Ctrl gives ESC, GS and FS on the
    // brackets and the backslash, and nothing on the rest.
    {Text, Text, Ch(27), Ex(26)},  // [
    {Text, Text, Ch(29), Ex(27)},  // ]
    {Text, Text, None, Ex(39)},    // ;
    {Text, Text, None, Ex(40)},    // '
    {Text, Text, None, Ex(41)},    // `
    {Text, Text, Ch(28), Ex(43)},  // backslash
    {Text, Text, None, Ex(51)},    // ,
    {Text, Text, None, Ex(52)},    // .
    {Text, Text, None, Ex(53)},    // /
    // Space is a space with Ctrl and with Alt as well.
    {Text, Text, Ch(32), Ch(32)},
    {Ch(9), Ex(15), Ex(148), Ex(165)},  // Tab
    {Ch(13), Ch(13), Ch(10), Ex(28)},   // Enter
    {Ch(13), Ch(13), Ch(10), Ex(166)},  // the keypad's Enter
    {Ch(8), Ch(8), Ch(127), Ex(14)},    // Backspace
    {Ch(27), Ch(27), Ch(27), Ex(1)},    // Esc
    // The cursor block: Shift changes nothing.
    {Ex(72), Ex(72), Ex(141), Ex(152)},  // Up
    {Ex(80), Ex(80), Ex(145), Ex(160)},  // Down
    {Ex(75), Ex(75), Ex(115), Ex(155)},  // Left
    {Ex(77), Ex(77), Ex(116), Ex(157)},  // Right
    {Ex(71), Ex(71), Ex(119), Ex(151)},  // Home
    {Ex(79), Ex(79), Ex(117), Ex(159)},  // End
    {Ex(73), Ex(73), Ex(132), Ex(153)},  // PgUp
    {Ex(81), Ex(81), Ex(118), Ex(161)},  // PgDn
    {Ex(82), Ex(82), Ex(146), Ex(162)},  // Ins
    {Ex(83), Ex(83), Ex(147), Ex(163)},  // Del
    // The function keys: F1 to F10 from 59, 84, 94 and 104; F11 and F12 came with the enhanced
    // keyboard and have codes of their own.
    {Ex(59), Ex(84), Ex(94), Ex(104)},     // F1
    {Ex(60), Ex(85), Ex(95), Ex(105)},     // F2
    {Ex(61), Ex(86), Ex(96), Ex(106)},     // F3
    {Ex(62), Ex(87), Ex(97), Ex(107)},     // F4
    {Ex(63), Ex(88), Ex(98), Ex(108)},     // F5
    {Ex(64), Ex(89), Ex(99), Ex(109)},     // F6
    {Ex(65), Ex(90), Ex(100), Ex(110)},    // F7
    {Ex(66), Ex(91), Ex(101), Ex(111)},    // F8
    {Ex(67), Ex(92), Ex(102), Ex(112)},    // F9
    {Ex(68), Ex(93), Ex(103), Ex(113)},    // F10
    {Ex(133), Ex(135), Ex(137), Ex(139)},  // F11
    {Ex(134), Ex(136), Ex(138), Ex(140)},  // F12
};
static_assert(std::size(Rows) == static_cast<std::size_t>(PcKey::F12) + 1);

}  // namespace

PcKeyCodes CodesOfPcKey(PcKey Key, PcModifiers Mods) {
  const KeyRow& Row = Rows[static_cast<std::size_t>(Key)];
  if (Mods.Alt) {
    // Ctrl+Alt+Del restarts the PC; nothing reaches the program.
    if (Mods.Ctrl && Key == PcKey::Del) return None;
    return Row.Alt;
  }
  if (Mods.Ctrl) return Row.Ctrl;
  if (Mods.Shift) return Row.Shift;
  return Row.Plain;
}

void PostPcKeyCodes(PcKeyCodes Codes) {
  if (Codes.What == Kind::Character) PostKey(Codes.Code, false);
  if (Codes.What == Kind::Extended) PostKey(Codes.Code, true);
}
