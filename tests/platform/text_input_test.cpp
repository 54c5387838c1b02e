// Typed text into code-page bytes: the letters the code page has, the nearest letter for those it
// lacks (Hungarian ő and ű above all), and what is dropped. And whether a text is its key's own
// character, which tells a right Alt from AltGr.
#include "platform/text_input.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>

namespace {

TEST(TextToCodePage, LettersBecomeCodePageBytes) {
  struct Case {
    const char* Utf8;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"abc XYZ 09", "abc XYZ 09"},
      {"áéíóöüÁÉÖÚÜ", "\xA0\x82\xA1\xA2\x94\x81\x8F\x90\x99\x97\x9A"},
      // The double acute becomes the diaeresis of the same vowel.
      {"őűŐŰ", "\x94\x81\x99\x9A"},
      // Capitals the code page lacks lose their accent.
      {"ÍÓ", "IO"},
      // 0x8F shows Á here, so Å must not land on it.
      {"Å", "A"},
      {"łŁčŠžñç", "lLcSz\xA4\x87"},
      {"„idéző”", "\"id\x82z\x94\""},
      // Characters without any near letter are dropped.
      {"€a😀b", "ab"},
      // Control characters arrive as keys, never as text.
      {"\t\r\x7F", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Utf8);
    EXPECT_EQ(TextToCodePage(C.Utf8), C.Bytes);
  }
}

TEST(TextToCodePage, MalformedBytesAreSkippedOneByOne) {
  EXPECT_EQ(TextToCodePage("\xC3"), "");
  EXPECT_EQ(TextToCodePage("a\xC3"), "a");
  EXPECT_EQ(TextToCodePage("\x80"
                           "a"),
            "a");
  EXPECT_EQ(TextToCodePage("\xC3"
                           "a"),
            "a");
  EXPECT_EQ(TextToCodePage("\xFF\xE9"), "");
}

TEST(TypesOwnCharacter, TheKeysCharacterOrItsCapitalAndNothingElse) {
  struct Case {
    char32_t Key;
    const char* Utf8;
    bool Own;
  };
  const Case Cases[] = {
      {U'd', "d", true},   {U'd', "D", true},     {U'q', "\\", false}, {U'f', "[", false},
      {U'd', "dd", false}, {U'd', "", false},     {U'é', "É", true},   {U'ő', "Ő", true},
      {U'ź', "Ź", true},   {U'ÿ', "Ÿ", true},     {U's', "đ", false},  {U'1', "!", false},
      {U'÷', "×", false},  {U'd', "\xC4", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message()
                 << "U+" << std::hex << static_cast<unsigned>(C.Key) << " " << C.Utf8);
    EXPECT_EQ(TypesOwnCharacter(C.Key, C.Utf8), C.Own);
  }
}

}  // namespace
