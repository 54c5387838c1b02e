// Browser keys into the PC's key codes: named keys and character keys held with Ctrl or Alt
// through the PC keyboard's table, characters through the code page (the layout has already
// chosen the character, dead keys included).
#include "platform/web/web_keys.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/pckeys.h"
#include "platform/text_input.h"

namespace {

struct Named {
  std::string_view Name;
  PcKey Key;
};

// The keys without a character, by KeyboardEvent.key.
constexpr Named NamedKeys[] = {
    {"Enter", PcKey::Enter},    {"Escape", PcKey::Esc},
    {"Tab", PcKey::Tab},        {"Backspace", PcKey::Backspace},
    {"ArrowUp", PcKey::Up},     {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left}, {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},      {"End", PcKey::End},
    {"PageUp", PcKey::PgUp},    {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},     {"Delete", PcKey::Del},
    {"F1", PcKey::F1},          {"F2", PcKey::F2},
    {"F3", PcKey::F3},          {"F4", PcKey::F4},
    {"F5", PcKey::F5},          {"F6", PcKey::F6},
    {"F7", PcKey::F7},          {"F8", PcKey::F8},
    {"F9", PcKey::F9},          {"F10", PcKey::F10},
    {"F11", PcKey::F11},        {"F12", PcKey::F12},
};

// The character keys by their place, KeyboardEvent.code: Alt gives the scan code of the key in
// that place, whatever the layout types with it.
constexpr Named PlacedKeys[] = {
    {"KeyQ", PcKey::Q},
    {"KeyW", PcKey::W},
    {"KeyE", PcKey::E},
    {"KeyR", PcKey::R},
    {"KeyT", PcKey::T},
    {"KeyY", PcKey::Y},
    {"KeyU", PcKey::U},
    {"KeyI", PcKey::I},
    {"KeyO", PcKey::O},
    {"KeyP", PcKey::P},
    {"KeyA", PcKey::A},
    {"KeyS", PcKey::S},
    {"KeyD", PcKey::D},
    {"KeyF", PcKey::F},
    {"KeyG", PcKey::G},
    {"KeyH", PcKey::H},
    {"KeyJ", PcKey::J},
    {"KeyK", PcKey::K},
    {"KeyL", PcKey::L},
    {"KeyZ", PcKey::Z},
    {"KeyX", PcKey::X},
    {"KeyC", PcKey::C},
    {"KeyV", PcKey::V},
    {"KeyB", PcKey::B},
    {"KeyN", PcKey::N},
    {"KeyM", PcKey::M},
    {"Digit1", PcKey::Digit1},
    {"Digit2", PcKey::Digit2},
    {"Digit3", PcKey::Digit3},
    {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5},
    {"Digit6", PcKey::Digit6},
    {"Digit7", PcKey::Digit7},
    {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9},
    {"Digit0", PcKey::Digit0},
    {"Minus", PcKey::Minus},
    {"Equal", PcKey::Equals},
    {"BracketLeft", PcKey::LeftBracket},
    {"BracketRight", PcKey::RightBracket},
    {"Semicolon", PcKey::Semicolon},
    {"Quote", PcKey::Apostrophe},
    {"Backquote", PcKey::Grave},
    {"Backslash", PcKey::Backslash},
    {"IntlBackslash", PcKey::Backslash},
    {"Comma", PcKey::Comma},
    {"Period", PcKey::Period},
    {"Slash", PcKey::Slash},
    {"Space", PcKey::Space},
};

template <std::size_t N>
std::optional<PcKey> Find(const Named (&Table)[N], std::string_view Name) {
  for (const Named& Entry : Table) {
    if (Entry.Name == Name) return Entry.Key;
  }
  return std::nullopt;
}

}  // namespace

namespace {

std::vector<PcKeyCodes> Single(PcKeyCodes Codes) {
  if (Codes.What == PcKeyCodes::Kind::Character || Codes.What == PcKeyCodes::Kind::Extended) {
    return {Codes};
  }
  return {};
}

std::vector<PcKeyCodes> CodesOf(std::optional<PcKey> Key, PcModifiers Mods) {
  return Key ? Single(CodesOfPcKey(*Key, Mods)) : std::vector<PcKeyCodes>{};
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

std::vector<PcKeyCodes> CodesOfBrowserKey(const BrowserKey& Key) {
  // The system key belongs to the desktop; the PC had none.
  if (Key.Meta) return {};
  // AltGr chooses the layout's third level: its character is typed as it is.
  const bool Ctrl = Key.Ctrl && !Key.AltGraph;
  const bool Alt = Key.Alt && !Key.AltGraph;
  const PcModifiers Mods{Key.Shift, Ctrl, Alt};

  const char32_t Ch = OnlyCharacter(Key.Key);
  if (Ch == 0) return CodesOf(Find(NamedKeys, Key.Key), Mods);
  if (Alt) return CodesOf(Find(PlacedKeys, Key.Code), Mods);
  if (Ctrl) {
    // A letter's control code comes from the letter the layout puts on the key (Ctrl+Z is 26 on
    // a German layout too); the other control codes sit on fixed keys.
    if ((Ch >= U'a' && Ch <= U'z') || (Ch >= U'A' && Ch <= U'Z')) {
      const auto Letter = static_cast<int>((Ch | 0x20) - U'a');
      return CodesOf(static_cast<PcKey>(static_cast<int>(PcKey::A) + Letter), Mods);
    }
    return CodesOf(Find(PlacedKeys, Key.Code), Mods);
  }
  std::vector<PcKeyCodes> Keys;
  for (const char Byte : TextToCodePage(Key.Key)) {
    Keys.push_back({PcKeyCodes::Kind::Character, static_cast<unsigned char>(Byte)});
  }
  return Keys;
}

PlaybackKey PlaybackKeyOfBrowserKey(const BrowserKey& Key) {
  if (Key.Ctrl || Key.Alt || Key.Meta) return PlaybackKey::None;
  if (Key.Key == " ") return PlaybackKey::PauseOrResume;
  // The layout has chosen the character: "+" is the keypad's key, Shift+= on a US layout, the
  // key left of Backspace on a Hungarian one.
  if (Key.Key == "+") return PlaybackKey::Faster;
  if (Key.Key == "-") return PlaybackKey::Slower;
  if (Key.Key == "ArrowRight") return PlaybackKey::Step;
  if (Key.Key == "Escape") return PlaybackKey::End;
  return PlaybackKey::None;
}
