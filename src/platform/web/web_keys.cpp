// Browser keys into the PC's key codes: named keys through the table of their four modifier
// states, characters through the code page (the layout has already chosen the character, dead
// keys included), and character keys held with Ctrl or Alt as the PC's control codes and Alt
// scan codes.
#include "platform/web/web_keys.h"

#include <cstddef>
#include <string>

#include "platform/codepage.h"
#include "platform/text_input.h"

namespace WebKeyTable {

namespace {

struct Named {
  std::string_view Name;
  PcCodes Codes;
};

// clang-format off
constexpr Named NamedKeys[] = {
    //                 plain      Shift      Ctrl       Alt
    {"Enter",        {13,        13,        10,        Ext(28)}},
    {"Escape",       {27,        27,        27,        Ext(1)}},
    {"Tab",          {9,         Ext(15),   Ext(148),  Ext(165)}},
    {"Backspace",    {8,         8,         127,       Ext(14)}},
    {"ArrowUp",      {Ext(72),   Ext(72),   Ext(141),  Ext(152)}},
    {"ArrowDown",    {Ext(80),   Ext(80),   Ext(145),  Ext(160)}},
    {"ArrowLeft",    {Ext(75),   Ext(75),   Ext(115),  Ext(155)}},
    {"ArrowRight",   {Ext(77),   Ext(77),   Ext(116),  Ext(157)}},
    {"Home",         {Ext(71),   Ext(71),   Ext(119),  Ext(151)}},
    {"End",          {Ext(79),   Ext(79),   Ext(117),  Ext(159)}},
    {"PageUp",       {Ext(73),   Ext(73),   Ext(132),  Ext(153)}},
    {"PageDown",     {Ext(81),   Ext(81),   Ext(118),  Ext(161)}},
    {"Insert",       {Ext(82),   Ext(82),   Ext(146),  Ext(162)}},
    {"Delete",       {Ext(83),   Ext(83),   Ext(147),  Ext(163)}},
    {"F1",           {Ext(59),   Ext(84),   Ext(94),   Ext(104)}},
    {"F2",           {Ext(60),   Ext(85),   Ext(95),   Ext(105)}},
    {"F3",           {Ext(61),   Ext(86),   Ext(96),   Ext(106)}},
    {"F4",           {Ext(62),   Ext(87),   Ext(97),   Ext(107)}},
    {"F5",           {Ext(63),   Ext(88),   Ext(98),   Ext(108)}},
    {"F6",           {Ext(64),   Ext(89),   Ext(99),   Ext(109)}},
    {"F7",           {Ext(65),   Ext(90),   Ext(100),  Ext(110)}},
    {"F8",           {Ext(66),   Ext(91),   Ext(101),  Ext(111)}},
    {"F9",           {Ext(67),   Ext(92),   Ext(102),  Ext(112)}},
    {"F10",          {Ext(68),   Ext(93),   Ext(103),  Ext(113)}},
    {"F11",          {Ext(133),  Ext(135),  Ext(137),  Ext(139)}},
    {"F12",          {Ext(134),  Ext(136),  Ext(138),  Ext(140)}},
};

// Character keys by their place on the keyboard: Ctrl gives a control code only on the few keys
// that have one (the letters get theirs from the layout's letter, see DosKeysFor), Alt gives the
// key's scan code.
struct Placed {
  std::string_view Code;
  int WithCtrl;
  int WithAlt;
};
constexpr Placed CharacterKeys[] = {
    {"KeyQ", None, Ext(16)}, {"KeyW", None, Ext(17)}, {"KeyE", None, Ext(18)},
    {"KeyR", None, Ext(19)}, {"KeyT", None, Ext(20)}, {"KeyY", None, Ext(21)},
    {"KeyU", None, Ext(22)}, {"KeyI", None, Ext(23)}, {"KeyO", None, Ext(24)},
    {"KeyP", None, Ext(25)}, {"KeyA", None, Ext(30)}, {"KeyS", None, Ext(31)},
    {"KeyD", None, Ext(32)}, {"KeyF", None, Ext(33)}, {"KeyG", None, Ext(34)},
    {"KeyH", None, Ext(35)}, {"KeyJ", None, Ext(36)}, {"KeyK", None, Ext(37)},
    {"KeyL", None, Ext(38)}, {"KeyZ", None, Ext(44)}, {"KeyX", None, Ext(45)},
    {"KeyC", None, Ext(46)}, {"KeyV", None, Ext(47)}, {"KeyB", None, Ext(48)},
    {"KeyN", None, Ext(49)}, {"KeyM", None, Ext(50)},
    {"Digit1", None, Ext(120)}, {"Digit2", Ext(3), Ext(121)}, {"Digit3", None, Ext(122)},
    {"Digit4", None, Ext(123)}, {"Digit5", None, Ext(124)}, {"Digit6", 30, Ext(125)},
    {"Digit7", None, Ext(126)}, {"Digit8", None, Ext(127)}, {"Digit9", None, Ext(128)},
    {"Digit0", None, Ext(129)}, {"Minus", 31, Ext(130)}, {"Equal", None, Ext(131)},
    {"BracketLeft", 27, Ext(26)}, {"BracketRight", 29, Ext(27)}, {"Semicolon", None, Ext(39)},
    {"Quote", None, Ext(40)}, {"Backquote", None, Ext(41)}, {"Backslash", 28, Ext(43)},
    {"IntlBackslash", 28, Ext(43)}, {"Comma", None, Ext(51)}, {"Period", None, Ext(52)},
    {"Slash", None, Ext(53)}, {"Space", 32, 32},
};
// clang-format on

}  // namespace

PcCodes NamedKey(std::string_view Name) {
  for (const Named& Entry : NamedKeys) {
    if (Entry.Name == Name) return Entry.Codes;
  }
  return {};
}

PcCodes CharacterKey(std::string_view Code) {
  for (const Placed& Entry : CharacterKeys) {
    if (Entry.Code == Code) return {None, None, Entry.WithCtrl, Entry.WithAlt};
  }
  return {};
}

}  // namespace WebKeyTable

namespace {

std::vector<DosKey> Single(int Code) {
  if (Code == WebKeyTable::None) return {};
  if (Code >= 0x100) return {DosKey{static_cast<unsigned char>(Code - 0x100), true}};
  return {DosKey{static_cast<unsigned char>(Code), false}};
}

// The one character of Key, or 0 when Key names a key ("Enter", "Dead") rather than a character.
char32_t OnlyCharacter(std::string_view Key) {
  std::size_t I = 0;
  if (Key.empty()) return 0;
  const std::int32_t Ch = NextUtf8Char(Key, I);
  if (Ch < 0 || I != Key.size()) return 0;
  return static_cast<char32_t>(Ch);
}

}  // namespace

std::vector<DosKey> DosKeysFor(const BrowserKey& Key) {
  using namespace WebKeyTable;
  // The system key belongs to the desktop; the PC had none.
  if (Key.Meta) return {};
  // AltGr chooses the layout's third level: its character is typed as it is.
  const bool Ctrl = Key.Ctrl && !Key.AltGraph;
  const bool Alt = Key.Alt && !Key.AltGraph;

  const char32_t Ch = OnlyCharacter(Key.Key);
  if (Ch == 0) {
    const PcCodes Codes = NamedKey(Key.Key);
    if (Alt) return Single(Codes.WithAlt);
    if (Ctrl) return Single(Codes.WithCtrl);
    return Single(Key.Shift ? Codes.Shifted : Codes.Plain);
  }
  if (Alt) return Single(CharacterKey(Key.Code).WithAlt);
  if (Ctrl) {
    // A letter's control code comes from the letter the layout puts on the key (Ctrl+Z is 26 on
    // a German layout too); the other control codes sit on fixed keys.
    if ((Ch >= U'a' && Ch <= U'z') || (Ch >= U'A' && Ch <= U'Z')) {
      return Single(static_cast<int>(Ch) & 0x1F);
    }
    return Single(CharacterKey(Key.Code).WithCtrl);
  }
  std::vector<DosKey> Keys;
  for (const char Byte : TextToCodePage(Key.Key)) {
    Keys.push_back({static_cast<unsigned char>(Byte), false});
  }
  return Keys;
}
