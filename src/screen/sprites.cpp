// The eleven cell sprites, drawn below as pixel art and turned into the 110-byte image format of
// the 16-colour mode when the program is compiled. Letters: '.' colour 0 (shows the scheme
// colour), 'R' red 4, 'L' light red 12, 'W' white 15.
#include "screen/sprites.h"

#include <cstddef>

namespace {

using SpriteArt = const char* const[13];

// Being consteval, this runs only while compiling. The numbers it returns are split into planes by
// BuildSprite, so a new letter needs a value from 0 to 15.
consteval std::uint8_t ArtColour(char Letter) {
  switch (Letter) {
    case '.':
      return 0;
    case 'R':
      return 4;
    case 'L':
      return 12;
    case 'W':
      return 15;
    default:
      // A throw reached during constant evaluation is a compile error, so a mistyped letter stops
      // the build instead of drawing a wrong pixel.
      throw "sprite art: unknown letter";
  }
}

// Width - 1 and height - 1 as little-endian words; then per row four plane slices (intensity,
// red, green, blue) of two bytes, the leftmost pixel in the top bit; then the two trailing bytes
// that the image operations never read.
consteval SpriteImage BuildSprite(SpriteArt& Art) {
  // Starts all zero, since the loops below only set bits; colour 0 therefore writes nothing.
  SpriteImage Image{};
  // Only the low bytes of the two size words are set: 13 - 1 = 12. Bytes 1 and 3, the high ones,
  // stay 0.
  Image[0] = 12;
  Image[2] = 12;
  for (std::size_t Row = 0; Row < 13; ++Row) {
    const char* Line = Art[Row];
    for (std::size_t Col = 0; Col < 13; ++Col) {
      // Tested before ArtColour, which would otherwise report the terminator as an unknown letter.
      if (Line[Col] == '\0') throw "sprite art: row shorter than 13 pixels";
      const std::uint8_t Colour = ArtColour(Line[Col]);
      for (std::size_t Plane = 0; Plane < 4; ++Plane) {
        // Plane 0 takes bit 3 of the colour and plane 3 takes bit 0. 'L' (12, binary 1100) sets
        // planes 0 and 1, 'R' (4) only plane 1, 'W' (15) all four.
        if ((Colour >> (3 - Plane)) & 1) {
          // Row 6, column 12, plane 1 gives 4 + 48 + 2 + 1 = byte 55, and the mask is 0x80 >> 4 =
          // 0x08.
          const std::size_t Byte = 4 + 8 * Row + 2 * Plane + Col / 8;
          Image[Byte] = static_cast<std::uint8_t>(Image[Byte] | (0x80 >> (Col % 8)));
        }
      }
    }
    // Thirteen letters have been found by now, so index 13 is at most the terminator and the read
    // stays inside the string.
    if (Line[13] != '\0') throw "sprite art: row longer than 13 pixels";
  }
  // The pixel data ends at byte 107, because 4 + 13 * 8 = 108.
  Image[108] = 0x80;
  Image[109] = 0xBB;
  return Image;
}

// A picture needs all 13 rows: a row left out would be a null pointer, and reading it in
// BuildSprite would fail the build.
constexpr SpriteArt FlagArt = {
    ".............",  //
    "......LL.....",  //
    "....LLLL.....",  //
    "...LLLLL.....",  //
    "....LLLL.....",  //
    "......LL.....",  //
    ".......R.....",  //
    ".......R.....",  //
    ".....RRRR....",  //
    "...RRRRRRRR..",  //
    "...RRRRRRRR..",  //
    ".............",  //
    ".............",  //
};

// The spikes reach the picture's edges. In a cell, DrawCell's rim then covers the leftmost pixel
// of row 6 and the lowest one of column 6.
constexpr SpriteArt MineArt = {
    "......R......",  //
    "......R......",  //
    "..R.RRRRR.R..",  //
    "...RRRRRRR...",  //
    "..RRWWRRRRR..",  //
    "..RRWWRRRRR..",  //
    "RRRRRRRRRRRRR",  //
    "..RRRRRRRRR..",  //
    "..RRRRRRRRR..",  //
    "...RRRRRRR...",  //
    "..R.RRRRR.R..",  //
    "......R......",  //
    "......R......",  //
};

// The mine with a light red cross over it, held as a complete picture because DrawCell puts a
// single sprite per cell.
constexpr SpriteArt FalseFlagArt = {
    "......R......",  //
    "LL....R....LL",  //
    ".LL.RRRRR.LL.",  //
    "..LLRRRRRLL..",  //
    "..RLLWRRLLR..",  //
    "..RRLLRLLRR..",  //
    "RRRRRLLLRRRRR",  //
    "..RRRLLLRRR..",  //
    "..RRLLRLLRR..",  //
    "...LLRRRLL...",  //
    "..LLRRRRRLL..",  //
    ".LL...R...LL.",  //
    "LL....R....LL",  //
};

// Index 0 holds the digit 1. Columns 0 and 1 and rows 0, 11 and 12 are blank in all eight, so the
// cell's rim cuts nothing off a digit.
constexpr SpriteArt DigitArt[8] = {
    {
        ".............",  //
        "......RR.....",  //
        ".....RRR.....",  //
        "....RRRR.....",  //
        "...RRRRR.....",  //
        "...RRRRR.....",  //
        ".....RRR.....",  //
        ".....RRR.....",  //
        ".....RRR.....",  //
        "...RRRRRRR...",  //
        "...RRRRRRR...",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "...RRRRRRRR..",  //
        "..RRRRRRRRRR.",  //
        "..RRR....RRR.",  //
        ".........RRR.",  //
        ".......RRRR..",  //
        ".....RRRRR...",  //
        "...RRRRR.....",  //
        "..RRRR.......",  //
        "..RRRRRRRRRR.",  //
        "..RRRRRRRRRR.",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "..RRRRRRRRR..",  //
        "..RRRRRRRRRR.",  //
        ".........RRR.",  //
        ".........RRR.",  //
        ".....RRRRRR..",  //
        ".....RRRRRR..",  //
        ".........RRR.",  //
        ".........RRR.",  //
        "..RRRRRRRRRR.",  //
        "..RRRRRRRRR..",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "....RRR.RRR..",  //
        "....RRR.RRR..",  //
        "...RRR..RRR..",  //
        "...RRR..RRR..",  //
        "..RRRRRRRRRR.",  //
        "..RRRRRRRRRR.",  //
        "........RRR..",  //
        "........RRR..",  //
        "........RRR..",  //
        "........RRR..",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "..RRRRRRRRR..",  //
        "..RRRRRRRRR..",  //
        "..RRR........",  //
        "..RRR........",  //
        "..RRRRRRRRR..",  //
        "..RRRRRRRRRR.",  //
        ".........RRR.",  //
        ".........RRR.",  //
        "..RRRRRRRRRR.",  //
        "..RRRRRRRRR..",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "...RRRRRRRR..",  //
        "..RRRRRRRRR..",  //
        "..RRR........",  //
        "..RRR........",  //
        "..RRRRRRRRR..",  //
        "..RRRRRRRRRR.",  //
        "..RRR....RRR.",  //
        "..RRR....RRR.",  //
        "..RRRRRRRRRR.",  //
        "...RRRRRRRR..",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "..RRRRRRRRRR.",  //
        "..RRRRRRRRRR.",  //
        ".........RRR.",  //
        ".........RRR.",  //
        "........RRR..",  //
        "........RRR..",  //
        ".......RRR...",  //
        ".......RRR...",  //
        "......RRR....",  //
        "......RRR....",  //
        ".............",  //
        ".............",  //
    },
    {
        ".............",  //
        "...RRRRRRRR..",  //
        "..RRRRRRRRRR.",  //
        "..RRR....RRR.",  //
        "..RRR....RRR.",  //
        "...RRRRRRRR..",  //
        "...RRRRRRRR..",  //
        "..RRR....RRR.",  //
        "..RRR....RRR.",  //
        "..RRRRRRRRRR.",  //
        "...RRRRRRRR..",  //
        ".............",  //
        ".............",  //
    },
};

}  // namespace

constexpr SpriteImage FlagSprite = BuildSprite(FlagArt);
constexpr SpriteImage MineSprite = BuildSprite(MineArt);
constexpr SpriteImage FalseFlagSprite = BuildSprite(FalseFlagArt);
// The order must stay that of DigitArt, as FillSpriteTable derives the slots from it.
constexpr std::array<SpriteImage, 8> DigitSprites = {
    BuildSprite(DigitArt[0]), BuildSprite(DigitArt[1]), BuildSprite(DigitArt[2]),
    BuildSprite(DigitArt[3]), BuildSprite(DigitArt[4]), BuildSprite(DigitArt[5]),
    BuildSprite(DigitArt[6]), BuildSprite(DigitArt[7])};

// All slots are null until FillSpriteTable runs, which SetScreenDefaults does; that has to happen
// before DrawCell draws a flag, mine or digit.
std::array<const SpriteImage*, 11> SpriteTable{};

// Stores only addresses of constant images that last as long as the program, so a repeated call
// just writes the same pointers again.
void FillSpriteTable() {
  SpriteTable[0] = &FlagSprite;
  SpriteTable[1] = &MineSprite;
  SpriteTable[2] = &FalseFlagSprite;
  // View code 1 is looked up in slot 3, which gets DigitSprites[0]; view code 8 in slot 10 gets
  // DigitSprites[7].
  for (std::size_t Digit = 0; Digit < 8; ++Digit) SpriteTable[3 + Digit] = &DigitSprites[Digit];
}

// Undoes BuildSprite at run time. The size words are not consulted: the image is taken to be 13 x
// 13.
SpritePixels SpriteColours(const SpriteImage& Image) {
  // Each row has four plane slices of two bytes (intensity, red, green, blue), the leftmost pixel
  // in the top bit.
  SpritePixels Pixels{};
  for (std::size_t Row = 0; Row < SpriteSide; ++Row) {
    for (std::size_t Col = 0; Col < SpriteSide; ++Col) {
      int Colour = 0;
      for (std::size_t Plane = 0; Plane < 4; ++Plane) {
        // Columns 0 to 7 lie in the slice's first byte and 8 to 12 in its second, whose low three
        // bits are padding that the loop never reaches.
        const std::uint8_t Slice = Image[4 + 8 * Row + 2 * Plane + Col / 8];
        // Plane 0 adds 8, plane 1 adds 4, plane 2 adds 2 and plane 3 adds 1, so a light red pixel
        // comes back as 8 + 4 = 12.
        if ((Slice >> (7 - Col % 8)) & 1) Colour |= 8 >> Plane;
      }
      Pixels[Row][Col] = static_cast<std::uint8_t>(Colour);
    }
  }
  return Pixels;
}
