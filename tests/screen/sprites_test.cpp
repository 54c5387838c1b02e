// The cell sprites: every pixel against its grid, the table's slots, and the image bytes.
#include "screen/sprites.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "screen/screen_support.h"

// Checks the cell sprites from two sides. The first test puts each image on a screen flooded with
// one colour and reads the pixels back against the character grid it is meant to show. The second
// looks at the encoded bytes without drawing: header, trailer, padding bits, and two rows worked
// out by hand. A fault in PutImage can therefore fail the first test while the second still
// passes.
TEST_F(ScreenTest, EverySpriteDrawsItsGridAndNothingAroundIt) {
  struct Case {
    std::string Name;
    std::size_t Slot;
    const SpriteImage* Image;
    const SpriteGrid* Grid;
  };
  std::vector<Case> Cases = {{"flag", 0, &FlagSprite, &FlagSpriteGrid},
                             {"mine", 1, &MineSprite, &MineSpriteGrid},
                             {"false flag", 2, &FalseFlagSprite, &FalseFlagSpriteGrid}};
  for (std::size_t Digit = 1; Digit <= 8; ++Digit) {
    // Digits follow the three markers in the table but start at 0 in their own arrays: digit 1 is
    // slot 3 and index 0, digit 8 is slot 10 and index 7.
    Cases.push_back({"digit " + std::to_string(Digit), Digit + 2, &DigitSprites[Digit - 1],
                     &DigitSpriteGrids[Digit - 1]});
  }
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Compares addresses, so an equal copy of the image in the slot would fail.
    EXPECT_EQ(SpriteTable[C.Slot], C.Image);
    RunScreen(false, [&] {
      // Colour 9 occurs in no sprite: a pixel still 9 inside was not written.
      SetFillPattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 9);
      Bar(90, 90, 130, 130);
      PutImage(100, 100, C.Image->data(), CopyPut);
      // From -1 to 13 takes in a ring one pixel wide around the 13 x 13 sprite, which must keep
      // the fill.
      for (int Row = -1; Row <= 13; ++Row) {
        for (int Col = -1; Col <= 13; ++Col) {
          const bool Inside = Row >= 0 && Row < 13 && Col >= 0 && Col < 13;
          // The grid is indexed only when Inside holds; the ring's -1 and 13 lie outside it.
          const int Expected = Inside ? GridColour((*C.Grid)[Row][Col]) : 9;
          ASSERT_EQ(GetPixel(100 + Col, 100 + Row), Expected)
              << "row " << Row << ", column " << Col;
        }
      }
    });
  }
}

TEST_F(ScreenTest, SpriteBytesFollowTheFourPlaneImageFormat) {
  const SpriteImage* All[] = {&FlagSprite,      &MineSprite,      &FalseFlagSprite,
                              &DigitSprites[0], &DigitSprites[1], &DigitSprites[2],
                              &DigitSprites[3], &DigitSprites[4], &DigitSprites[5],
                              &DigitSprites[6], &DigitSprites[7]};
  for (const SpriteImage* Image : All) {
    EXPECT_EQ((*Image)[0], 12);
    EXPECT_EQ((*Image)[1], 0);
    EXPECT_EQ((*Image)[2], 12);
    EXPECT_EQ((*Image)[3], 0);
    EXPECT_EQ((*Image)[108], 0x80);
    EXPECT_EQ((*Image)[109], 0xBB);
    // Pixels 13 to 15 of every slice are padding.
    for (std::size_t Row = 0; Row < 13; ++Row) {
      for (std::size_t Plane = 0; Plane < 4; ++Plane) {
        // The second byte of a slice holds pixels 8 to 15, so the mask 0x07 picks the last three.
        // Row 12, plane 3 gives byte 107, just before the trailer at 108.
        EXPECT_EQ((*Image)[4 + 8 * Row + 2 * Plane + 1] & 0x07, 0);
      }
    }
  }
  // Flag row 1, "......LL.....": light red 12 = intensity + red at pixels 6 and 7.
  const std::array<std::uint8_t, 8> FlagRow1 = {0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Mine row 4, "..RRWWRRRRR..": red at 2..10, white (all planes) at 4 and 5.
  const std::array<std::uint8_t, 8> MineRow4 = {0x0C, 0x00, 0x3F, 0xE0, 0x0C, 0x00, 0x0C, 0x00};
  for (std::size_t I = 0; I < 8; ++I) {
    // Row 1 starts at 4 + 8 * 1 = 12, and the mine's row 4 at 4 + 8 * 4 = 36.
    EXPECT_EQ(FlagSprite[12 + I], FlagRow1[I]) << "flag byte " << 12 + I;
    EXPECT_EQ(MineSprite[36 + I], MineRow4[I]) << "mine byte " << 36 + I;
  }
  // 4 header bytes, 13 rows of 8 and 2 trailer bytes make 110.
  EXPECT_EQ(ImageSize(0, 0, 12, 12), 110u);
}
