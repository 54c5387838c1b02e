// Typed text, as a host's text input delivers it in UTF-8 (SDL's text events, a browser's
// KeyboardEvent.key), turned into code-page bytes. A letter the code page lacks becomes the
// nearest one it has (ő becomes ö, ł becomes l); anything else the code page cannot show is
// dropped. Also whether a text is what its key types anyway, which tells AltGr from Alt. Nothing
// here knows a host, so every host and the tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace TextInputDetail {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '.' where no plain letter comes close.
inline constexpr std::string_view LatinOneLetters =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY.."
    "aaaaaa.ceeeeiiiidnooooo.ouuuuy.y";
inline constexpr std::string_view LatinExtendedALetters =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo..RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(LatinOneLetters.size() == 64);
static_assert(LatinExtendedALetters.size() == 128);

}  // namespace TextInputDetail

// The character the code page has in place of Ch (Ch itself when it has Ch), or 0 for none.
constexpr char32_t NearestCodePageChar(char32_t Ch) {
  using namespace TextInputDetail;
  if (CodePageByte(Ch) >= 0) return Ch;
  switch (Ch) {
    // The double acute and the diaeresis mark the same Hungarian vowels, long and short.
    case U'Ő':
      return U'Ö';
    case U'ő':
      return U'ö';
    case U'Ű':
      return U'Ü';
    case U'ű':
      return U'ü';
    case U'Ș':
      return U'S';
    case U'ș':
      return U's';
    case U'Ț':
      return U'T';
    case U'ț':
      return U't';
    case U'‘':
    case U'’':
    case U'‚':
      return U'\'';
    case U'“':
    case U'”':
    case U'„':
      return U'"';
    case U'–':
    case U'—':
      return U'-';
    default:
      break;
  }
  char Letter = '.';
  if (Ch >= 0xC0 && Ch <= 0xFF) {
    Letter = LatinOneLetters[static_cast<std::size_t>(Ch - 0xC0)];
  } else if (Ch >= 0x100 && Ch <= 0x17F) {
    Letter = LatinExtendedALetters[static_cast<std::size_t>(Ch - 0x100)];
  }
  if (Letter == '.') return 0;
  return static_cast<char32_t>(Letter);
}

// The code-page bytes of a UTF-8 text, the characters without a place dropped. Malformed bytes are
// skipped one at a time.
inline std::string TextToCodePage(std::string_view Utf8) {
  std::string Out;
  std::size_t I = 0;
  while (I < Utf8.size()) {
    const std::int32_t Decoded = NextUtf8Char(Utf8, I);
    if (Decoded < 0) continue;
    const auto Ch = static_cast<char32_t>(Decoded);
    // Control characters come as keys, not as text.
    if (Ch < 0x20 || Ch == 0x7F) continue;
    const char32_t Nearest = NearestCodePageChar(Ch);
    if (Nearest == 0) continue;
    Out.push_back(static_cast<char>(static_cast<unsigned char>(CodePageByte(Nearest))));
  }
  return Out;
}

// The capital of a small letter of Latin-1 or Latin Extended-A; any other character is itself.
constexpr char32_t CapitalOf(char32_t Ch) {
  if (Ch >= U'a' && Ch <= U'z') return Ch - 0x20;
  if (Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7) return Ch - 0x20;
  if (Ch == 0xFF) return 0x178;
  // Latin Extended-A puts each small letter right after its capital: at the odd places in its
  // first and third run, at the even ones in its second and fourth.
  const bool OddRun = (Ch >= 0x100 && Ch <= 0x137) || (Ch >= 0x14A && Ch <= 0x177);
  const bool EvenRun = (Ch >= 0x139 && Ch <= 0x148) || (Ch >= 0x179 && Ch <= 0x17E);
  if ((OddRun && Ch % 2 == 1) || (EvenRun && Ch % 2 == 0)) return Ch - 1;
  return Ch;
}

// Whether Utf8 is the one character KeyCharacter (the character the layout puts on the key) or
// its capital: what the key types with no AltGr held.
constexpr bool TypesOwnCharacter(char32_t KeyCharacter, std::string_view Utf8) {
  std::size_t I = 0;
  if (Utf8.empty()) return false;
  const std::int32_t Ch = NextUtf8Char(Utf8, I);
  if (Ch < 0 || I != Utf8.size()) return false;
  const auto Typed = static_cast<char32_t>(Ch);
  return Typed == KeyCharacter || Typed == CapitalOf(KeyCharacter);
}
