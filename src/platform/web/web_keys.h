// A key press as a browser reports it (KeyboardEvent.key and code, and the modifier state) turned
// into what the PC's keyboard would have put in the key buffer: a character of the code page, or a
// key without one as its scan code, with the PC's rules for Shift, Ctrl and Alt (the table every
// host shares, platform/pckeys.h). Nothing here knows the browser, so the tests reach it natively.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct BrowserKey {
  std::string_view Key;   // KeyboardEvent.key: "a", "é", "\\", "Enter", "ArrowUp", "Dead", ...
  std::string_view Code;  // KeyboardEvent.code: the physical key, "KeyQ", "Numpad8", ...
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  // getModifierState("AltGraph"). AltGr is the third level of the layout, not Ctrl+Alt, although
  // some systems report it with ctrlKey and altKey set: with it the key's character is typed.
  bool AltGraph = false;
  bool Meta = false;
};

struct DosKey {
  unsigned char Code = 0;  // the character's code-page byte, or the scan code
  bool Extended = false;   // a key without a character: it reads as 0, then Code
  bool operator==(const DosKey&) const = default;
};

// What the key buffer gets for the press; nothing for the keys the PC gives nothing for (a
// modifier alone, a dead key waiting for its letter, a character the code page lacks, the system
// key).
std::vector<DosKey> DosKeysFor(const BrowserKey& Key);
