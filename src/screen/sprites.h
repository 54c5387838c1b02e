// The eleven 13 x 13 cell sprites in the 110-byte image format, and the table that start-up fills.
#pragma once

#include <array>
#include <cstdint>

using SpriteImage = std::array<std::uint8_t, 110>;
inline constexpr int SpriteSide = 13;
// A sprite's colour numbers, [row][column]; 0 shows the scheme colour on a cell.
using SpritePixels = std::array<std::array<std::uint8_t, SpriteSide>, SpriteSide>;

extern const SpriteImage FlagSprite;
extern const SpriteImage MineSprite;
extern const SpriteImage FalseFlagSprite;
extern const std::array<SpriteImage, 8> DigitSprites;  // digits 1..8

// Slot 0 flag, 1 mine, 2 false flag, 3..10 the digits 1..8 (slot = view code + 2).
extern std::array<const SpriteImage*, 11> SpriteTable;
void FillSpriteTable();

// The colour numbers of a sprite's image, for the pictures made of it outside the screen: the
// icons the build draws and the window's icon.
SpritePixels SpriteColours(const SpriteImage& Image);
