// SDL key presses and the text queued behind them into the PC's key codes: the letters with and
// without Shift, Ctrl and Alt, AltGr typing its character where a right Alt typing nothing or
// the key's own letter is an Alt, the keypad with and without Num Lock's digits, the text that
// Ctrl and Alt type along dropped, and full screen's two keys.
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "platform/pckeys.h"

void PrintTo(const SdlKeyAction& Action, std::ostream* Out) {
  *Out << "{kind " << static_cast<int>(Action.Codes.What) << ", code "
       << static_cast<int>(Action.Codes.Code) << (Action.DropText ? ", text dropped" : "")
       << (Action.ToggleFullScreen ? ", full screen toggled" : "") << "}";
}

namespace {

SDL_KeyboardEvent Key(SDL_Keycode Sym, SDL_Scancode Scan, Uint16 Mod = KMOD_NONE,
                      Uint8 Repeat = 0) {
  SDL_KeyboardEvent Event{};
  Event.type = SDL_KEYDOWN;
  Event.state = SDL_PRESSED;
  Event.repeat = Repeat;
  Event.keysym.sym = Sym;
  Event.keysym.scancode = Scan;
  Event.keysym.mod = Mod;
  return Event;
}

constexpr SdlKeyAction Typed{{PcKeyCodes::Kind::Typed, 0}};
constexpr SdlKeyAction Nothing{};
constexpr SdlKeyAction Toggle{{}, false, true};
constexpr SdlKeyAction Char(unsigned char Code, bool DropText = false) {
  return {{PcKeyCodes::Kind::Character, Code}, DropText};
}
constexpr SdlKeyAction Scan(unsigned char Code, bool DropText = false) {
  return {{PcKeyCodes::Kind::Extended, Code}, DropText};
}
constexpr bool Dropped = true;

struct Case {
  const char* What;
  SDL_KeyboardEvent Key;
  std::optional<std::string_view> Text;
  SdlKeyAction Expected;
};

TEST(ActionOfKey, KeysAndTheTextBehindThem) {
  constexpr Uint16 RAltMode = KMOD_RALT | KMOD_MODE;
  constexpr Uint16 LCtrlRAlt = KMOD_LCTRL | KMOD_RALT;
  const Case Cases[] = {
      // Letters type: their text carries the character, code page and all.
      {"a typing a", Key(SDLK_a, SDL_SCANCODE_A), "a", Typed},
      {"a with no text behind it", Key(SDLK_a, SDL_SCANCODE_A), std::nullopt, Typed},
      {"Shift+H typing H", Key(SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT), "H", Typed},
      {"z in y's place", Key(SDLK_z, SDL_SCANCODE_Y), "z", Typed},
      // Keys without a text of their own.
      {"Enter", Key(SDLK_RETURN, SDL_SCANCODE_RETURN), std::nullopt, Char(13)},
      {"Up", Key(SDLK_UP, SDL_SCANCODE_UP), std::nullopt, Scan(72)},
      // Ctrl and Alt give the code of the key's place; the text typed along is dropped.
      {"Ctrl+D", Key(SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL), std::nullopt, Char(4)},
      {"Ctrl+D typing d", Key(SDLK_d, SDL_SCANCODE_D, KMOD_LCTRL), "d", Char(4, Dropped)},
      {"Ctrl+z in y's place", Key(SDLK_z, SDL_SCANCODE_Y, KMOD_LCTRL), std::nullopt, Char(25)},
      {"Alt+D", Key(SDLK_d, SDL_SCANCODE_D, KMOD_LALT), std::nullopt, Scan(32)},
      {"Alt+D typing d", Key(SDLK_d, SDL_SCANCODE_D, KMOD_LALT), "d", Scan(32, Dropped)},
      {"Alt+ö in 0's place", Key(0xF6, SDL_SCANCODE_0, KMOD_LALT), "ö", Scan(129, Dropped)},
      {"Ctrl+1 typing 1, which the PC drops",
       Key(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL),
       "1",
       {{}, Dropped}},
      // A key without Ctrl or Alt types nothing: a text behind it is another key's.
      {"Shift+Tab before a text", Key(SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT), "a", Scan(15)},
      // AltGr typing a character: the character, Ctrl or not.
      {"AltGr+Q typing the backslash", Key(SDLK_q, SDL_SCANCODE_Q, RAltMode), "\\", Typed},
      {"AltGr as Ctrl and right Alt typing the backslash", Key(SDLK_q, SDL_SCANCODE_Q, LCtrlRAlt),
       "\\", Typed},
      {"AltGr+S typing đ", Key(SDLK_s, SDL_SCANCODE_S, RAltMode), "đ", Typed},
      // A right Alt typing nothing, or only the key's own letter, is an Alt.
      {"right Alt+D", Key(SDLK_d, SDL_SCANCODE_D, KMOD_RALT), std::nullopt, Scan(32)},
      {"right Alt+D typing d", Key(SDLK_d, SDL_SCANCODE_D, KMOD_RALT), "d", Scan(32, Dropped)},
      {"right Alt+Shift+D typing D", Key(SDLK_d, SDL_SCANCODE_D, KMOD_RALT | KMOD_LSHIFT), "D",
       Scan(32, Dropped)},
      {"both Alts and Q typing the backslash", Key(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT | KMOD_RALT),
       "\\", Scan(16, Dropped)},
      // The keypad: its digit as text with Num Lock, a cursor key without; Ctrl makes it the
      // cursor key with Ctrl, Num Lock or not; Alt gives nothing.
      {"keypad 8 typing 8", Key(SDLK_KP_8, SDL_SCANCODE_KP_8), "8", Typed},
      {"keypad 8 without Num Lock", Key(SDLK_KP_8, SDL_SCANCODE_KP_8), std::nullopt, Scan(72)},
      {"Shift+keypad 8 without Num Lock", Key(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT),
       std::nullopt, Scan(72)},
      {"Ctrl+keypad 4 typing 4", Key(SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_LCTRL), "4",
       Scan(115, Dropped)},
      {"Alt+keypad 8 typing 8", Key(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LALT), "8", {{}, Dropped}},
      {"Alt+keypad 8", Key(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LALT), std::nullopt, Nothing},
      // Full screen: Alt+Enter and F11 alone, once however long they are held.
      {"Alt+Enter", Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), std::nullopt, Toggle},
      {"right Alt+Enter", Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT), std::nullopt, Toggle},
      {"Alt+Enter held", Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, 1), std::nullopt,
       Nothing},
      {"F11", Key(SDLK_F11, SDL_SCANCODE_F11), std::nullopt, Toggle},
      {"F11 held", Key(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, 1), std::nullopt, Nothing},
      {"Shift+F11 is the game's", Key(SDLK_F11, SDL_SCANCODE_F11, KMOD_LSHIFT), std::nullopt,
       Scan(135)},
      {"Ctrl+F11 is the game's", Key(SDLK_F11, SDL_SCANCODE_F11, KMOD_RCTRL), std::nullopt,
       Scan(137)},
      {"Alt+F11 is the game's", Key(SDLK_F11, SDL_SCANCODE_F11, KMOD_LALT), std::nullopt,
       Scan(139)},
      // Keys the PC's table lacks give nothing of their own, and leave a text alone.
      {"Shift alone", Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), std::nullopt, Nothing},
      {"a key the PC lacks, with Alt", Key(SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KMOD_LALT), "x",
       Nothing},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ActionOfKey(C.Key, C.Text), C.Expected) << C.What;
  }
}

}  // namespace
