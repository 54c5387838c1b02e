// Browser keys into the PC's key codes: what the game reads for the keys it uses, AltGr typing
// its character where Ctrl+Alt does not, the PC's Shift, Ctrl and Alt codes, and the presses that
// give nothing; and the keys that steer a replay being watched.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paced_playback.h"
#include "platform/pckeys.h"

namespace {

struct Case {
  const char* What;
  BrowserKey Key;
  std::vector<PcKeyCodes> Expected;
};

PcKeyCodes Char(unsigned char Code) {
  return {PcKeyCodes::Kind::Character, Code};
}
PcKeyCodes Scan(unsigned char Code) {
  return {PcKeyCodes::Kind::Extended, Code};
}

BrowserKey With(const char* Key, const char* Code, const std::string& Mods = "") {
  BrowserKey K{Key, Code};
  K.Shift = Mods.find('S') != std::string::npos;
  K.Ctrl = Mods.find('C') != std::string::npos;
  K.Alt = Mods.find('A') != std::string::npos;
  K.AltGraph = Mods.find('G') != std::string::npos;
  K.Meta = Mods.find('M') != std::string::npos;
  return K;
}

TEST(CodesOfBrowserKey, KeysOfTheGameAndThePcRules) {
  const Case Cases[] = {
      // What the game reads: the menu keys, the steering letters, Space and the flag key.
      {"Enter", With("Enter", "Enter"), {Char(13)}},
      {"keypad Enter", With("Enter", "NumpadEnter"), {Char(13)}},
      {"Esc", With("Escape", "Escape"), {Char(27)}},
      {"Tab", With("Tab", "Tab"), {Char(9)}},
      {"Backspace", With("Backspace", "Backspace"), {Char(8)}},
      {"Space", With(" ", "Space"), {Char(' ')}},
      {"Up", With("ArrowUp", "ArrowUp"), {Scan(72)}},
      {"Down", With("ArrowDown", "ArrowDown"), {Scan(80)}},
      {"e", With("e", "KeyE"), {Char('e')}},
      {"Shift+X", With("X", "KeyX", "S"), {Char('X')}},
      {"backslash on a US layout", With("\\", "Backslash"), {Char('\\')}},
      // AltGr is the third level, however the system reports Ctrl and Alt with it.
      {"AltGr+Q on Linux", With("\\", "KeyQ", "G"), {Char('\\')}},
      {"AltGr+Q on Windows", With("\\", "KeyQ", "CAG"), {Char('\\')}},
      {"AltGr+W on Linux", With("|", "KeyW", "G"), {Char('|')}},
      // Ctrl+Alt without AltGr is the PC's Alt key: Alt wins over Ctrl.
      {"Ctrl+Alt+Q", With("q", "KeyQ", "CA"), {Scan(16)}},
      // Hungarian letters through the code page, the double acute as the nearest it has.
      {"é", With("é", "Semicolon"), {Char(0x82)}},
      {"Á", With("Á", "Quote", "S"), {Char(0x8F)}},
      {"ő", With("ő", "BracketLeft"), {Char(0x94)}},
      {"Ű", With("Ű", "Backslash", "S"), {Char(0x9A)}},
      // Shift, Ctrl and Alt as the PC gives them.
      {"Shift+Tab", With("Tab", "Tab", "S"), {Scan(15)}},
      {"Ctrl+Enter", With("Enter", "Enter", "C"), {Char(10)}},
      {"Ctrl+Backspace", With("Backspace", "Backspace", "C"), {Char(127)}},
      {"Alt+Backspace", With("Backspace", "Backspace", "A"), {Scan(14)}},
      {"Ctrl+Left", With("ArrowLeft", "ArrowLeft", "C"), {Scan(115)}},
      {"Alt+Up", With("ArrowUp", "ArrowUp", "A"), {Scan(152)}},
      {"Shift+F1", With("F1", "F1", "S"), {Scan(84)}},
      {"Alt+F12", With("F12", "F12", "A"), {Scan(140)}},
      {"Ctrl+R", With("r", "KeyR", "C"), {Char(18)}},
      {"Ctrl+Shift+A", With("A", "KeyA", "CS"), {Char(1)}},
      {"Ctrl+Z on a German layout", With("z", "KeyY", "C"), {Char(26)}},
      {"Ctrl+[", With("[", "BracketLeft", "C"), {Char(27)}},
      {"Ctrl+2", With("2", "Digit2", "C"), {Scan(3)}},
      {"Alt+X", With("x", "KeyX", "A"), {Scan(45)}},
      {"Alt+Z on a German layout is the key's place", With("z", "KeyY", "A"), {Scan(21)}},
      {"Alt+1", With("1", "Digit1", "A"), {Scan(120)}},
      // Without Num Lock the keypad's digits are cursor keys; with it, digits.
      {"keypad 8 without Num Lock", With("ArrowUp", "Numpad8"), {Scan(72)}},
      {"keypad 8 with Num Lock", With("8", "Numpad8"), {Char('8')}},
      // Nothing at all.
      {"Shift alone", With("Shift", "ShiftLeft", "S"), {}},
      {"AltGr alone", With("AltGraph", "AltRight", "G"), {}},
      {"a dead key", With("Dead", "Equal"), {}},
      {"an input method at work", With("Process", "KeyA"), {}},
      {"a character outside the code page", With("€", "KeyE", "G"), {}},
      {"the system key", With("e", "KeyE", "M"), {}},
      {"Ctrl on a key with no control code", With(".", "Period", "C"), {}},
      {"a key the PC lacks", With("AudioVolumeUp", "AudioVolumeUp"), {}},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(CodesOfBrowserKey(C.Key), C.Expected) << C.What;
  }
}

TEST(PlaybackKeyOfBrowserKey, TheWatchingKeysAndNothingElse) {
  const struct {
    const char* What;
    BrowserKey Key;
    PlaybackKey Expected;
  } Cases[] = {
      {"Space", With(" ", "Space"), PlaybackKey::PauseOrResume},
      {"keypad +", With("+", "NumpadAdd"), PlaybackKey::Faster},
      {"Shift+= on a US layout", With("+", "Equal", "S"), PlaybackKey::Faster},
      {"+ on a Hungarian layout, left of Backspace", With("+", "Minus", "S"), PlaybackKey::Faster},
      {"-", With("-", "Minus"), PlaybackKey::Slower},
      {"keypad -", With("-", "NumpadSubtract"), PlaybackKey::Slower},
      {"- on a Hungarian layout", With("-", "Slash"), PlaybackKey::Slower},
      {"Right", With("ArrowRight", "ArrowRight"), PlaybackKey::Step},
      {"Esc", With("Escape", "Escape"), PlaybackKey::End},
      // The game's own keys and the browser's shortcuts ask nothing.
      {"= alone", With("=", "Equal"), PlaybackKey::None},
      {"Left", With("ArrowLeft", "ArrowLeft"), PlaybackKey::None},
      {"Enter", With("Enter", "Enter"), PlaybackKey::None},
      {"a letter", With("e", "KeyE"), PlaybackKey::None},
      {"Ctrl+- zooms the page", With("-", "Minus", "C"), PlaybackKey::None},
      {"Ctrl++ zooms the page", With("+", "Equal", "CS"), PlaybackKey::None},
      {"Alt+Right goes forward", With("ArrowRight", "ArrowRight", "A"), PlaybackKey::None},
      {"the system key with Space", With(" ", "Space", "M"), PlaybackKey::None},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(PlaybackKeyOfBrowserKey(C.Key), C.Expected) << C.What;
  }
}

}  // namespace
