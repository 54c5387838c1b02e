// A key press as a browser reports it (KeyboardEvent.key and code, and the modifier state) turned
// into what the PC's keyboard would have put in the key buffer: a character of the code page, or a
// key without one as its scan code, with the PC's rules for Shift, Ctrl and Alt. Nothing here knows
// the browser, so the tests reach it natively.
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

// The PC's codes of a key without a character, or of a character key held with Ctrl or Alt, in
// the four states of its modifiers. Until the desktop and the browser share one table of these,
// the browser keeps its own here.
namespace WebKeyTable {

// A code in the table: a character below 0x100, a scan code as 0x100 + code, none as -1.
inline constexpr int None = -1;
inline constexpr int Ext(int Scan) {
  return 0x100 + Scan;
}

struct PcCodes {
  int Plain = None;
  int Shifted = None;
  int WithCtrl = None;
  int WithAlt = None;
};

// The codes of the key named by KeyboardEvent.key ("Enter", "ArrowUp", "F5", ...); all None for a
// name the PC has no key for.
PcCodes NamedKey(std::string_view Name);
// The codes of the character key at KeyboardEvent.code ("KeyQ", "Digit1", ...) held with Ctrl or
// with Alt (Plain and Shifted unused: those type the layout's character).
PcCodes CharacterKey(std::string_view Code);

}  // namespace WebKeyTable
