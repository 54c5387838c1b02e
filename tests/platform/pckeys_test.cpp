// The PC keyboard's codes for the keys the game reads, plain and with Shift, Ctrl and Alt, as the
// BIOS's enhanced keyboard delivers them to ReadKey.
#include "platform/pckeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = PcKeyCodes::Kind;

// Nothing and Typed carry a Code of 0 only to fill the field; Show leaves it out, so for these two
// kinds a test compares the kind alone.
constexpr PcKeyCodes Nothing{Kind::Nothing, 0};
constexpr PcKeyCodes Typed{Kind::Typed, 0};
// A code the program reads as a single character, so Ch(13) stands for one read of 13.
constexpr PcKeyCodes Ch(unsigned char Code) {
  return {Kind::Character, Code};
}
// A code that takes two reads, first 0 and then Code: Ex(72) stands for 0 followed by 72.
constexpr PcKeyCodes Ex(unsigned char Code) {
  return {Kind::Extended, Code};
}

// Turns a result into text so that two results compare with EXPECT_EQ and a failure prints
// readable codes. The "0, " prefix keeps the kinds apart where the numbers agree: Esc is Ch(27)
// and shows as "27", while Alt+] is Ex(27) and shows as "0, 27".
std::string Show(PcKeyCodes Codes) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when Kind gains a value.
  switch (Codes.What) {
    case Kind::Nothing:
      return "nothing";
    case Kind::Typed:
      return "typed text";
    case Kind::Character:
      return std::to_string(Codes.Code);
    case Kind::Extended:
      return "0, " + std::to_string(Codes.Code);
  }
  // Reached only when What matches none of the cases; two such values would both show as "?" and
  // compare equal.
  return "?";
}

// Looks each key up four times, with no modifier and then with one at a time; combinations belong
// to the next test.
TEST(PcKeys, EachKeyGivesThePcCodesPlainWithShiftWithCtrlAndWithAlt) {
  struct Row {
    const char* Name;
    PcKey Key;
    // Rows fill these by position, so their order must stay the order of the four lookups in the
    // loop below.
    PcKeyCodes Plain, Shift, Ctrl, Alt;
  };
  // Ctrl with a letter gives its place in the alphabet (A 1, Z 26), but Alt codes follow the
  // keyboard's rows: Q 16, A 30, Z 44. So Alt+0 is 129, one after Alt+9. F1 to F10 move up in
  // blocks (F1 is 59, 84, 94, 104), while F11 and F12 have codes of their own from 133 to 140.
  const Row Rows[] = {
      {"A", PcKey::A, Typed, Typed, Ch(1), Ex(30)},
      {"Q", PcKey::Q, Typed, Typed, Ch(17), Ex(16)},
      {"P", PcKey::P, Typed, Typed, Ch(16), Ex(25)},
      {"L", PcKey::L, Typed, Typed, Ch(12), Ex(38)},
      {"Z", PcKey::Z, Typed, Typed, Ch(26), Ex(44)},
      {"M", PcKey::M, Typed, Typed, Ch(13), Ex(50)},
      // The steering letters with Alt: E 18, X 45, S 31, D 32.
      {"E", PcKey::E, Typed, Typed, Ch(5), Ex(18)},
      {"X", PcKey::X, Typed, Typed, Ch(24), Ex(45)},
      {"S", PcKey::S, Typed, Typed, Ch(19), Ex(31)},
      {"D", PcKey::D, Typed, Typed, Ch(4), Ex(32)},
      // Ctrl+H, Ctrl+I and Ctrl+M are Backspace, Tab and Enter by their codes.
      {"H", PcKey::H, Typed, Typed, Ch(8), Ex(35)},
      {"I", PcKey::I, Typed, Typed, Ch(9), Ex(23)},
      {"1", PcKey::Digit1, Typed, Typed, Nothing, Ex(120)},
      {"2", PcKey::Digit2, Typed, Typed, Ex(3), Ex(121)},
      {"5", PcKey::Digit5, Typed, Typed, Nothing, Ex(124)},
      {"6", PcKey::Digit6, Typed, Typed, Ch(30), Ex(125)},
      {"9", PcKey::Digit9, Typed, Typed, Nothing, Ex(128)},
      {"0", PcKey::Digit0, Typed, Typed, Nothing, Ex(129)},
      {"-", PcKey::Minus, Typed, Typed, Ch(31), Ex(130)},
      {"=", PcKey::Equals, Typed, Typed, Nothing, Ex(131)},
      {"[", PcKey::LeftBracket, Typed, Typed, Ch(27), Ex(26)},
      {"]", PcKey::RightBracket, Typed, Typed, Ch(29), Ex(27)},
      {";", PcKey::Semicolon, Typed, Typed, Nothing, Ex(39)},
      {"'", PcKey::Apostrophe, Typed, Typed, Nothing, Ex(40)},
      {"`", PcKey::Grave, Typed, Typed, Nothing, Ex(41)},
      {"backslash", PcKey::Backslash, Typed, Typed, Ch(28), Ex(43)},
      {",", PcKey::Comma, Typed, Typed, Nothing, Ex(51)},
      {".", PcKey::Period, Typed, Typed, Nothing, Ex(52)},
      {"/", PcKey::Slash, Typed, Typed, Nothing, Ex(53)},
      {"Space", PcKey::Space, Typed, Typed, Ch(32), Ch(32)},
      {"Tab", PcKey::Tab, Ch(9), Ex(15), Ex(148), Ex(165)},
      {"Enter", PcKey::Enter, Ch(13), Ch(13), Ch(10), Ex(28)},
      {"keypad Enter", PcKey::KeypadEnter, Ch(13), Ch(13), Ch(10), Ex(166)},
      {"Backspace", PcKey::Backspace, Ch(8), Ch(8), Ch(127), Ex(14)},
      {"Esc", PcKey::Esc, Ch(27), Ch(27), Ch(27), Ex(1)},
      {"Up", PcKey::Up, Ex(72), Ex(72), Ex(141), Ex(152)},
      {"Down", PcKey::Down, Ex(80), Ex(80), Ex(145), Ex(160)},
      {"Left", PcKey::Left, Ex(75), Ex(75), Ex(115), Ex(155)},
      {"Right", PcKey::Right, Ex(77), Ex(77), Ex(116), Ex(157)},
      {"Home", PcKey::Home, Ex(71), Ex(71), Ex(119), Ex(151)},
      {"End", PcKey::End, Ex(79), Ex(79), Ex(117), Ex(159)},
      {"PgUp", PcKey::PgUp, Ex(73), Ex(73), Ex(132), Ex(153)},
      {"PgDn", PcKey::PgDn, Ex(81), Ex(81), Ex(118), Ex(161)},
      {"Ins", PcKey::Ins, Ex(82), Ex(82), Ex(146), Ex(162)},
      {"Del", PcKey::Del, Ex(83), Ex(83), Ex(147), Ex(163)},
      {"F1", PcKey::F1, Ex(59), Ex(84), Ex(94), Ex(104)},
      {"F2", PcKey::F2, Ex(60), Ex(85), Ex(95), Ex(105)},
      {"F5", PcKey::F5, Ex(63), Ex(88), Ex(98), Ex(108)},
      {"F9", PcKey::F9, Ex(67), Ex(92), Ex(102), Ex(112)},
      {"F10", PcKey::F10, Ex(68), Ex(93), Ex(103), Ex(113)},
      {"F11", PcKey::F11, Ex(133), Ex(135), Ex(137), Ex(139)},
      {"F12", PcKey::F12, Ex(134), Ex(136), Ex(138), Ex(140)},
  };
  for (const Row& R : Rows) {
    // Names the key in a failure message; the checks are EXPECTs, so one wrong code does not hide
    // the others.
    SCOPED_TRACE(R.Name);
    EXPECT_EQ(Show(CodesOfPcKey(R.Key, {})), Show(R.Plain));
    EXPECT_EQ(Show(CodesOfPcKey(R.Key, {.Shift = true})), Show(R.Shift));
    EXPECT_EQ(Show(CodesOfPcKey(R.Key, {.Ctrl = true})), Show(R.Ctrl));
    EXPECT_EQ(Show(CodesOfPcKey(R.Key, {.Alt = true})), Show(R.Alt));
  }
}

// With several modifiers held, one decides the code and the rest are ignored: Ctrl+Alt+D gives
// Alt's 0, 32 and not Ctrl's 4, and Shift+Ctrl+Tab gives Ctrl's 0, 148 and not Shift's 0, 15.
// Ctrl+Alt+Del is the exception and gives nothing, with or without Shift, though Alt+Del still
// gives 0, 163.
TEST(PcKeys, AltGoesBeforeCtrlAndCtrlBeforeShift) {
  struct Case {
    const char* Name;
    PcKey Key;
    // Designated initializers must follow the order of declaration, so rows name Shift, then Ctrl,
    // then Alt, and leave out those not held.
    PcModifiers Mods;
    PcKeyCodes Codes;
  };
  const Case Cases[] = {
      {"Ctrl+Alt+D", PcKey::D, {.Ctrl = true, .Alt = true}, Ex(32)},
      {"Shift+Alt+D", PcKey::D, {.Shift = true, .Alt = true}, Ex(32)},
      {"Shift+Ctrl+Alt+Tab", PcKey::Tab, {.Shift = true, .Ctrl = true, .Alt = true}, Ex(165)},
      {"Shift+Ctrl+Tab", PcKey::Tab, {.Shift = true, .Ctrl = true}, Ex(148)},
      {"Shift+Ctrl+C", PcKey::C, {.Shift = true, .Ctrl = true}, Ch(3)},
      {"Shift+Ctrl+2", PcKey::Digit2, {.Shift = true, .Ctrl = true}, Ex(3)},
      {"Ctrl+Alt+Left", PcKey::Left, {.Ctrl = true, .Alt = true}, Ex(155)},
      // The PC restarts instead.
      {"Ctrl+Alt+Del", PcKey::Del, {.Ctrl = true, .Alt = true}, Nothing},
      {"Shift+Ctrl+Alt+Del", PcKey::Del, {.Shift = true, .Ctrl = true, .Alt = true}, Nothing},
      {"Alt+Del", PcKey::Del, {.Alt = true}, Ex(163)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Show(CodesOfPcKey(C.Key, C.Mods)), Show(C.Codes));
  }
}

}  // namespace
