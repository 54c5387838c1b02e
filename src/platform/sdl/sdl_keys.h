// An SDL key press turned into what the PC's keyboard would have put in the key buffer, with the
// text SDL queued behind it: the keys of the PC's table by their place or their meaning, the
// keypad with and without Num Lock, AltGr typing its character, and the two presses the host takes
// for itself (Alt+Enter and F11, full screen). Nothing here asks SDL for anything, so the tests
// reach it without a display; only code under platform/sdl includes this header.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/pckeys.h"

struct SdlKeyAction {
  // What the key itself gives: Typed where its character comes as the text behind it, which then
  // goes in on its own; Nothing where it gives nothing (or the host takes it for itself).
  PcKeyCodes Codes;
  // The text behind the key is the key's own, typed along with Ctrl or Alt, and must not follow
  // the codes in.
  bool DropText = false;
  // The player asked for full screen, or back: a key held down asks once.
  bool ToggleFullScreen = false;

  friend bool operator==(const SdlKeyAction&, const SdlKeyAction&) = default;
};

// What Key (an SDL_KEYDOWN) gives, TextBehind being the text of the SDL_TEXTINPUT right behind it
// in the queue, if one is.
SdlKeyAction ActionOfKey(const SDL_KeyboardEvent& Key, std::optional<std::string_view> TextBehind);
