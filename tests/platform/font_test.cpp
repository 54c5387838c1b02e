// The two bitmap fonts hold what the screens rely on: blank spaces, the solid block, the rule
// that runs of ─ join into, the small centred bullet of a checked menu entry, box lines that
// meet their neighbours at the cell edges, and Hungarian letters that do not read as plain ones.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace {

// One font seen the same way whatever its height, with the rows its box lines cross at.
struct FontCase {
  const char* Name;
  int Height;
  const std::uint8_t* (*Glyph)(int Code);
  int SingleRow;                // the row of a single horizontal line
  std::set<int> DoubleRows;     // the two rows of a double horizontal line
  int BulletTop, BulletBottom;  // the rows the check-mark bullet must keep within
};

// Failures name the font rather than dump the case's bytes.
void PrintTo(const FontCase& F, std::ostream* Out) {
  *Out << F.Name;
}

const std::uint8_t* Glyph8(int Code) {
  return Font8x8[static_cast<std::size_t>(Code)].data();
}
const std::uint8_t* Glyph16(int Code) {
  return Font8x16[static_cast<std::size_t>(Code)].data();
}

const FontCase Fonts[] = {
    {"Font8x8", 8, Glyph8, 3, {2, 4}, 1, 6},
    {"Font8x16", 16, Glyph16, 7, {6, 8}, 4, 11},
};

bool Pixel(const FontCase& F, int Code, int X, int Y) {
  return (F.Glyph(Code)[Y] >> (7 - X)) & 1;
}

int PixelCount(const FontCase& F, int Code) {
  int Count = 0;
  for (int Y = 0; Y < F.Height; ++Y) {
    for (int X = 0; X < 8; ++X) Count += Pixel(F, Code, X, Y);
  }
  return Count;
}

bool SameGlyph(const FontCase& F, int A, int B) {
  for (int Y = 0; Y < F.Height; ++Y) {
    if (F.Glyph(A)[Y] != F.Glyph(B)[Y]) return false;
  }
  return true;
}

// The accented letters the game's texts use, each with the plain letter it must not pass for.
const std::pair<int, char> Accented[] = {
    {0xA0, 'a'}, {0x82, 'e'}, {0xA1, 'i'}, {0xA2, 'o'}, {0x94, 'o'}, {0x81, 'u'},
    {0x8F, 'A'}, {0x90, 'E'}, {0x99, 'O'}, {0x97, 'U'}, {0x9A, 'U'},
};

class FontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTest, SpaceAndNulAreBlankAndTheBlockIsSolid) {
  const FontCase& F = GetParam();
  EXPECT_EQ(PixelCount(F, 0x00), 0);
  EXPECT_EQ(PixelCount(F, 0x20), 0);
  for (int Y = 0; Y < F.Height; ++Y) {
    SCOPED_TRACE("row " + std::to_string(Y));
    EXPECT_EQ(F.Glyph(0xDB)[Y], 0xFF);
  }
}

TEST_P(FontTest, HorizontalLineIsOneRuleAcrossTheCell) {
  // A run of 0xC4 must join into one unbroken rule: every row is either empty or full, and
  // the full rows lie together.
  const FontCase& F = GetParam();
  std::vector<int> FullRows;
  for (int Y = 0; Y < F.Height; ++Y) {
    const std::uint8_t Row = F.Glyph(0xC4)[Y];
    SCOPED_TRACE("row " + std::to_string(Y));
    EXPECT_TRUE(Row == 0x00 || Row == 0xFF);
    if (Row == 0xFF) FullRows.push_back(Y);
  }
  ASSERT_FALSE(FullRows.empty());
  EXPECT_EQ(FullRows.back() - FullRows.front() + 1, static_cast<int>(FullRows.size()));
  EXPECT_EQ(FullRows, std::vector<int>{F.SingleRow});
}

TEST_P(FontTest, BulletIsASmallMarkInTheMiddle) {
  const FontCase& F = GetParam();
  const int Count = PixelCount(F, 0x07);
  EXPECT_GT(Count, 0);
  EXPECT_LE(Count, 16);
  for (int Y = 0; Y < F.Height; ++Y) {
    for (int X = 0; X < 8; ++X) {
      if (!Pixel(F, 0x07, X, Y)) continue;
      SCOPED_TRACE("pixel " + std::to_string(X) + "," + std::to_string(Y));
      EXPECT_GE(X, 1);
      EXPECT_LE(X, 6);
      EXPECT_GE(Y, F.BulletTop);
      EXPECT_LE(Y, F.BulletBottom);
    }
  }
}

TEST_P(FontTest, PrintableAndAccentedCharactersAreDrawn) {
  const FontCase& F = GetParam();
  for (int Code = 0x21; Code <= 0x7E; ++Code) {
    SCOPED_TRACE("code " + std::to_string(Code));
    EXPECT_GT(PixelCount(F, Code), 0);
  }
  for (const auto& [Code, Plain] : Accented) {
    SCOPED_TRACE("code " + std::to_string(Code));
    EXPECT_GT(PixelCount(F, Code), 0);
  }
}

TEST_P(FontTest, AccentedLettersDifferFromPlainOnesAndFromEachOther) {
  const FontCase& F = GetParam();
  for (const auto& [Code, Plain] : Accented) {
    SCOPED_TRACE("code " + std::to_string(Code) + " against " + std::string(1, Plain));
    EXPECT_FALSE(SameGlyph(F, Code, Plain));
  }
  EXPECT_FALSE(SameGlyph(F, 0xA2, 0x94));  // ó and ö
  EXPECT_FALSE(SameGlyph(F, 0x97, 0x9A));  // Ú and Ü
  EXPECT_FALSE(SameGlyph(F, 0xA1, 'i'));   // í and i, where only the mark's place tells them
}

// The arms of each box character: up, down, left, right; 0 none, 1 single, 2 double.
struct BoxCase {
  int Code;
  int Up, Down, Left, Right;
};

const BoxCase Boxes[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

TEST_P(FontTest, BoxLinesMeetTheirNeighboursAtTheCellEdges) {
  // Every box character crosses each edge at the same places (a single vertical line in
  // column 3, a double one in columns 2 and 4, horizontal lines in the font's rows), so any
  // two that face each other join, and an edge without an arm stays clear.
  const FontCase& F = GetParam();
  const std::set<int> VerticalAt[] = {{}, {3}, {2, 4}};
  const std::set<int> HorizontalAt[] = {{}, {F.SingleRow}, F.DoubleRows};
  for (const BoxCase& B : Boxes) {
    SCOPED_TRACE("code " + std::to_string(B.Code));
    std::set<int> Top, Bottom, Left, Right;
    for (int X = 0; X < 8; ++X) {
      if (Pixel(F, B.Code, X, 0)) Top.insert(X);
      if (Pixel(F, B.Code, X, F.Height - 1)) Bottom.insert(X);
    }
    for (int Y = 0; Y < F.Height; ++Y) {
      if (Pixel(F, B.Code, 0, Y)) Left.insert(Y);
      if (Pixel(F, B.Code, 7, Y)) Right.insert(Y);
    }
    EXPECT_EQ(Top, VerticalAt[B.Up]);
    EXPECT_EQ(Bottom, VerticalAt[B.Down]);
    EXPECT_EQ(Left, HorizontalAt[B.Left]);
    EXPECT_EQ(Right, HorizontalAt[B.Right]);
  }
}

INSTANTIATE_TEST_SUITE_P(BothFonts, FontTest, ::testing::ValuesIn(Fonts),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Font8x8Test, CapitalsAndDigitsLeaveTheLastRowToDescenders) {
  // The best-times title stands eight pixels above its rule of 0xC4, so nothing but the
  // descenders of g j p q y may reach row 7.
  for (int Code = 'A'; Code <= 'Z'; ++Code) {
    SCOPED_TRACE(std::string(1, static_cast<char>(Code)));
    EXPECT_EQ(Font8x8[static_cast<std::size_t>(Code)][7], 0);
  }
  for (int Code = '0'; Code <= '9'; ++Code) {
    SCOPED_TRACE(std::string(1, static_cast<char>(Code)));
    EXPECT_EQ(Font8x8[static_cast<std::size_t>(Code)][7], 0);
  }
  for (char Code : std::string("gjpqy")) {
    SCOPED_TRACE(std::string(1, Code));
    EXPECT_NE(Font8x8[static_cast<std::size_t>(Code)][7], 0);
  }
}

}  // namespace
