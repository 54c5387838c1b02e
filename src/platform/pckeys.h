// The PC keyboard as a DOS program's ReadKey sees it: for a key of the PC keyboard and the state
// of Shift, Ctrl and Alt, what the BIOS (INT 16h, the enhanced keyboard's codes) puts in the key
// buffer. A host names the key by its place on the keyboard and posts what comes back; nothing
// here knows a host, so every host follows the same rules.
#pragma once

// The keys by their place on the PC keyboard, named by the US legends; a letter key is the key
// in that letter's place, whatever the layout types with it.
// clang-format off
enum class PcKey : unsigned char {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0, Minus, Equals,
  LeftBracket, RightBracket, Semicolon, Apostrophe, Grave, Backslash, Comma, Period, Slash,
  Space, Tab, Enter, KeypadEnter, Backspace, Esc,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

struct PcModifiers {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

struct PcKeyCodes {
  enum class Kind : unsigned char {
    // The BIOS puts nothing in the buffer for this combination.
    Nothing,
    // The character the layout types: the host's typed text delivers it, code page and all.
    Typed,
    // One code, the character (PostKey(Code, false)).
    Character,
    // 0 and then Code (PostKey(Code, true)).
    Extended,
  };
  Kind What = Kind::Nothing;
  unsigned char Code = 0;

  friend bool operator==(const PcKeyCodes&, const PcKeyCodes&) = default;
};

// What the PC delivers for Key pressed with Mods. Alt goes before Ctrl and Ctrl before Shift, as
// in the BIOS: Ctrl+Alt+D is Alt+D, Shift+Ctrl+Tab is Ctrl+Tab.
PcKeyCodes CodesOfPcKey(PcKey Key, PcModifiers Mods);

// Puts the codes in the console's key buffer; Nothing and Typed put nothing there.
void PostPcKeyCodes(PcKeyCodes Codes);
