// A key press as a browser reports it (KeyboardEvent.key and code, and the modifier state) turned
// into what the PC's keyboard would have put in the key buffer: a character of the code page, or a
// key without one as its scan code, with the PC's rules for Shift, Ctrl and Alt (the table every
// host shares, platform/pckeys.h). Nothing here knows the browser, so the tests reach it natively.
#pragma once

#include <string_view>
#include <vector>

#include "platform/paced_playback.h"
#include "platform/pckeys.h"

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

// What the key buffer gets for the press, one entry for each code that ReadKey returns first: a
// character's code-page byte, or a key without a character (0, then its scan code). Nothing for
// the keys the PC gives nothing for (a modifier alone, a dead key waiting for its letter, a
// character the code page lacks, the system key). Every entry is a Character or an Extended one.
std::vector<PcKeyCodes> CodesOfBrowserKey(const BrowserKey& Key);

// What a press asks of a replay being watched: Space pauses or resumes, + (either key, also
// Shift+= where the layout puts + there) plays faster and - slower, Right steps, Esc ends. Any
// other key, and these with Ctrl, Alt or the system key, ask nothing (None).
PlaybackKey PlaybackKeyOfBrowserKey(const BrowserKey& Key);
