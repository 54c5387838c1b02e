// SDL's keys by the PC's table (see sdl_keys.h).
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/pckeys.h"
#include "platform/text_input.h"

namespace {

// The keys of the PC's table by SDL's name for them. The keys that type go by their place on the
// keyboard, as the PC's codes for them with Ctrl and Alt do (Alt+D is the key in D's place on any
// layout); the others by their meaning, so that a key the desktop made Esc acts as Esc.
struct NamedKey {
  SDL_Keycode Key;
  PcKey Pc;
};
constexpr NamedKey NamedKeys[] = {
    {SDLK_RETURN, PcKey::Enter},
    {SDLK_KP_ENTER, PcKey::KeypadEnter},
    {SDLK_ESCAPE, PcKey::Esc},
    {SDLK_TAB, PcKey::Tab},
    {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_UP, PcKey::Up},
    {SDLK_DOWN, PcKey::Down},
    {SDLK_LEFT, PcKey::Left},
    {SDLK_RIGHT, PcKey::Right},
    {SDLK_HOME, PcKey::Home},
    {SDLK_END, PcKey::End},
    {SDLK_PAGEUP, PcKey::PgUp},
    {SDLK_PAGEDOWN, PcKey::PgDn},
    {SDLK_INSERT, PcKey::Ins},
    {SDLK_DELETE, PcKey::Del},
    {SDLK_F1, PcKey::F1},
    {SDLK_F2, PcKey::F2},
    {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},
    {SDLK_F5, PcKey::F5},
    {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},
    {SDLK_F8, PcKey::F8},
    {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},
    {SDLK_F11, PcKey::F11},
    {SDLK_F12, PcKey::F12},
};
struct PlacedKey {
  SDL_Scancode Scan;
  PcKey Pc;
};
constexpr PlacedKey PlacedKeys[] = {
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_SPACE, PcKey::Space},
};
// Without Num Lock the keypad's digits are the cursor keys, as on the PC.
constexpr NamedKey KeypadKeys[] = {
    {SDLK_KP_8, PcKey::Up},       {SDLK_KP_2, PcKey::Down}, {SDLK_KP_4, PcKey::Left},
    {SDLK_KP_6, PcKey::Right},    {SDLK_KP_7, PcKey::Home}, {SDLK_KP_1, PcKey::End},
    {SDLK_KP_9, PcKey::PgUp},     {SDLK_KP_3, PcKey::PgDn}, {SDLK_KP_0, PcKey::Ins},
    {SDLK_KP_PERIOD, PcKey::Del},
};

std::optional<PcKey> PcKeyOf(const SDL_Keysym& Sym) {
  for (const NamedKey& Entry : NamedKeys) {
    if (Entry.Key == Sym.sym) return Entry.Pc;
  }
  // SDL numbers the letters and the digits 1 to 0 in a row each, as PcKey does.
  static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A ==
                static_cast<int>(PcKey::Z) - static_cast<int>(PcKey::A));
  static_assert(SDL_SCANCODE_0 - SDL_SCANCODE_1 ==
                static_cast<int>(PcKey::Digit0) - static_cast<int>(PcKey::Digit1));
  if (Sym.scancode >= SDL_SCANCODE_A && Sym.scancode <= SDL_SCANCODE_Z) {
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (Sym.scancode - SDL_SCANCODE_A));
  }
  if (Sym.scancode >= SDL_SCANCODE_1 && Sym.scancode <= SDL_SCANCODE_0) {
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit1) + (Sym.scancode - SDL_SCANCODE_1));
  }
  for (const PlacedKey& Entry : PlacedKeys) {
    if (Entry.Scan == Sym.scancode) return Entry.Pc;
  }
  return std::nullopt;
}

std::optional<PcKey> KeypadCursorKeyOf(const SDL_Keysym& Sym) {
  for (const NamedKey& Entry : KeypadKeys) {
    if (Entry.Key == Sym.sym) return Entry.Pc;
  }
  return std::nullopt;
}

}  // namespace

SdlKeyAction ActionOfKey(const SDL_KeyboardEvent& Key, std::optional<std::string_view> TextBehind) {
  const SDL_Keysym& Sym = Key.keysym;
  SdlKeyAction Action;
  // Alt+Enter and F11 (alone: with Shift, Ctrl or Alt it is the game's key) toggle full screen,
  // once however long they are held, and give the game nothing.
  const bool AltEnter = Sym.scancode == SDL_SCANCODE_RETURN && (Sym.mod & KMOD_ALT) != 0;
  const bool F11 = Sym.sym == SDLK_F11 && (Sym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0;
  if (AltEnter || F11) {
    Action.ToggleFullScreen = Key.repeat == 0;
    return Action;
  }
  const std::optional<PcKey> Keypad = KeypadCursorKeyOf(Sym);
  const std::optional<PcKey> Pc = Keypad ? Keypad : PcKeyOf(Sym);
  // A key the PC's table does not know gives nothing of its own; what it types comes as text.
  if (!Pc) return Action;
  // AltGr is the right Alt (SDL shows it as that, or as the mode key): where the layout types a
  // character with it, as the Hungarian one types the backslash with AltGr+Q, that character is
  // the key and goes in as text, Ctrl or not (AltGr is Ctrl and right Alt on some desktops). A
  // right Alt that types nothing, or only the key's own letter as some desktops do with any Alt,
  // is an Alt. (With Shift we know only a letter's own capital, so a right Alt and Shift on a
  // digit counts as AltGr typing the digit's shifted character.)
  if ((Sym.mod & (KMOD_RALT | KMOD_MODE)) != 0 && (Sym.mod & KMOD_LALT) == 0 && TextBehind &&
      !TypesOwnCharacter(static_cast<char32_t>(Sym.sym), *TextBehind)) {
    Action.Codes.What = PcKeyCodes::Kind::Typed;
    return Action;
  }
  const PcModifiers Mods{(Sym.mod & KMOD_SHIFT) != 0, (Sym.mod & KMOD_CTRL) != 0,
                         (Sym.mod & (KMOD_LALT | KMOD_RALT)) != 0};
  if (Keypad && Mods.Alt) {
    // Alt and the keypad's digits type a character by its decimal code on the PC, which we do
    // not: nothing, as nothing comes on the PC until Alt is let go.
    Action.Codes = PcKeyCodes{};
  } else if (Keypad && !Mods.Ctrl && TextBehind) {
    // With Num Lock on the keypad gives its digit as text. Asking the queue beats trusting the
    // Num Lock state, which SDL learns late when it was toggled outside the window.
    Action.Codes.What = PcKeyCodes::Kind::Typed;
    return Action;
  } else {
    Action.Codes = CodesOfPcKey(*Pc, Mods);
  }
  if (Action.Codes.What == PcKeyCodes::Kind::Typed) return Action;
  // The key has given what the PC gives, or nothing as the PC does; the text some desktops type
  // along with Ctrl or Alt (Alt+D typing "d") must not follow it in. A key without them types
  // nothing, so a text behind it is another key's (an input method's, sent late).
  Action.DropText = TextBehind && (Mods.Ctrl || Mods.Alt);
  return Action;
}
