// The icons and the screenshot as the build draws them, read back from the build folder: each PNG
// icon is the mine sprite scaled by whole pixels and centred on a transparent square, the SVG
// paints the same 13 x 13 pixels with one rect a run, and the screenshot is the golden start
// screen as it is displayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "screen/screen_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string Pictures = VORDELIMUS_PICTURES;
const std::string AppId = VORDELIMUS_APP_ID;

Bytes ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  EXPECT_TRUE(In) << "cannot read " << Path;
  return Bytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::uint32_t BigEndian(const Bytes& Data, std::size_t At) {
  return static_cast<std::uint32_t>(Data[At] << 24 | Data[At + 1] << 16 | Data[At + 2] << 8 |
                                    Data[At + 3]);
}

std::uint32_t Crc32(const Bytes& Data, std::size_t At, std::size_t Size) {
  std::uint32_t Crc = 0xFFFFFFFFu;
  for (std::size_t I = At; I < At + Size; ++I) {
    Crc ^= Data[I];
    for (int K = 0; K < 8; ++K) Crc = (Crc & 1) != 0 ? 0xEDB88320u ^ (Crc >> 1) : Crc >> 1;
  }
  return ~Crc;
}

// A 4-bit palette PNG as our encoder writes it: the colours of its palette, the alpha of each
// entry and the colour number of every pixel.
struct PalettePicture {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint32_t> Colours;
  std::vector<std::uint8_t> Alpha;
  Bytes Pixels;
  int At(std::uint32_t X, std::uint32_t Y) const { return Pixels[Y * Width + X]; }
};

// Reads the PNG at Path, checking every chunk's CRC, the zlib stream of stored blocks and its
// checksum; a failed check is a test failure and leaves the picture empty.
PalettePicture ReadPalettePng(const std::string& Path) {
  PalettePicture Picture;
  const Bytes File = ReadFile(Path);
  const Bytes Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (File.size() < 8 || !std::equal(Signature.begin(), Signature.end(), File.begin())) {
    ADD_FAILURE() << Path << ": no PNG signature";
    return {};
  }
  Bytes Zlib;
  std::size_t At = 8;
  std::string Type;
  while (Type != "IEND") {
    if (At + 12 > File.size()) {
      ADD_FAILURE() << Path << ": cut off in a chunk";
      return {};
    }
    const std::uint32_t Length = BigEndian(File, At);
    Type.assign(File.begin() + static_cast<std::ptrdiff_t>(At + 4),
                File.begin() + static_cast<std::ptrdiff_t>(At + 8));
    const std::size_t Data = At + 8;
    if (Data + Length + 4 > File.size() ||
        Crc32(File, At + 4, Length + 4) != BigEndian(File, Data + Length)) {
      ADD_FAILURE() << Path << ": chunk " << Type << " is cut off or has a wrong CRC";
      return {};
    }
    if (Type == "IHDR") {
      Picture.Width = BigEndian(File, Data);
      Picture.Height = BigEndian(File, Data + 4);
      const Bytes Rest(File.begin() + static_cast<std::ptrdiff_t>(Data + 8),
                       File.begin() + static_cast<std::ptrdiff_t>(Data + 13));
      EXPECT_EQ(Rest, (Bytes{4, 3, 0, 0, 0})) << Path << ": not a plain 4-bit palette picture";
    } else if (Type == "PLTE") {
      for (std::size_t I = Data; I + 2 < Data + Length; I += 3) {
        Picture.Colours.push_back(
            static_cast<std::uint32_t>(File[I] << 16 | File[I + 1] << 8 | File[I + 2]));
      }
    } else if (Type == "tRNS") {
      Picture.Alpha.assign(File.begin() + static_cast<std::ptrdiff_t>(Data),
                           File.begin() + static_cast<std::ptrdiff_t>(Data + Length));
    } else if (Type == "IDAT") {
      Zlib.insert(Zlib.end(), File.begin() + static_cast<std::ptrdiff_t>(Data),
                  File.begin() + static_cast<std::ptrdiff_t>(Data + Length));
    }
    At = Data + Length + 4;
  }
  EXPECT_EQ(At, File.size()) << Path << ": bytes after IEND";
  // The zlib stream: a header, stored blocks (LEN, NLEN, the bytes), the Adler-32 of the data.
  Bytes Raw;
  std::size_t Pos = 2;
  bool Last = false;
  while (!Last) {
    if (Pos + 5 > Zlib.size() || (Zlib[Pos] & 0x06) != 0) {
      ADD_FAILURE() << Path << ": not a stream of stored blocks";
      return {};
    }
    Last = (Zlib[Pos] & 1) != 0;
    const std::size_t Len = Zlib[Pos + 1] | Zlib[Pos + 2] << 8;
    const std::size_t NotLen = Zlib[Pos + 3] | Zlib[Pos + 4] << 8;
    if (Len != (~NotLen & 0xFFFF) || Pos + 5 + Len > Zlib.size()) {
      ADD_FAILURE() << Path << ": a broken stored block";
      return {};
    }
    Raw.insert(Raw.end(), Zlib.begin() + static_cast<std::ptrdiff_t>(Pos + 5),
               Zlib.begin() + static_cast<std::ptrdiff_t>(Pos + 5 + Len));
    Pos += 5 + Len;
  }
  std::uint32_t A = 1;
  std::uint32_t B = 0;
  for (const std::uint8_t Byte : Raw) {
    A = (A + Byte) % 65521;
    B = (B + A) % 65521;
  }
  EXPECT_EQ(Zlib.size(), Pos + 4) << Path;
  EXPECT_EQ(BigEndian(Zlib, Pos), B << 16 | A) << Path << ": wrong Adler-32";
  // Rows of a filter byte (0, none) and two pixels a byte, the left one in the high half.
  const std::size_t RowBytes = 1 + (Picture.Width + 1) / 2;
  if (Raw.size() != RowBytes * Picture.Height) {
    ADD_FAILURE() << Path << ": " << Raw.size() << " bytes of rows for " << Picture.Width << " x "
                  << Picture.Height;
    return {};
  }
  for (std::uint32_t Y = 0; Y < Picture.Height; ++Y) {
    EXPECT_EQ(Raw[Y * RowBytes], 0) << Path << ": row " << Y << " is filtered";
    for (std::uint32_t X = 0; X < Picture.Width; ++X) {
      const std::uint8_t Byte = Raw[Y * RowBytes + 1 + X / 2];
      Picture.Pixels.push_back(X % 2 == 0 ? Byte >> 4 : Byte & 15);
    }
  }
  return Picture;
}

std::vector<std::uint32_t> StandardPalette() {
  return {Palette.begin(), Palette.end()};
}

TEST(IconTest, EachPngIsTheMineScaledByWholePixelsOnATransparentSquare) {
  struct Case {
    std::uint32_t Size;
    std::uint32_t Scale;
    std::uint32_t Offset;  // of the sprite's top left corner, from both edges' middle
  };
  const Case Cases[] = {{16, 1, 1}, {32, 2, 3}, {48, 3, 4}, {64, 4, 6}, {128, 9, 5}, {256, 19, 4}};
  for (const Case& C : Cases) {
    const std::string Name = std::to_string(C.Size) + "x" + std::to_string(C.Size);
    SCOPED_TRACE(Name);
    const PalettePicture Icon =
        ReadPalettePng(Pictures + "/icons/" + Name + "/apps/" + AppId + ".png");
    ASSERT_EQ(Icon.Width, C.Size);
    ASSERT_EQ(Icon.Height, C.Size);
    EXPECT_EQ(Icon.Colours, StandardPalette());
    // Colour 0, which the sprite leaves to the cell beneath, is the one see-through entry.
    EXPECT_EQ(Icon.Alpha, Bytes{0});
    for (std::uint32_t Y = 0; Y < C.Size; ++Y) {
      for (std::uint32_t X = 0; X < C.Size; ++X) {
        const bool Inside = X >= C.Offset && X < C.Offset + 13 * C.Scale && Y >= C.Offset &&
                            Y < C.Offset + 13 * C.Scale;
        const int Expected =
            Inside ? GridColour(MineSpriteGrid[(Y - C.Offset) / C.Scale][(X - C.Offset) / C.Scale])
                   : 0;
        ASSERT_EQ(Icon.At(X, Y), Expected) << "x " << X << ", y " << Y;
      }
    }
  }
}

TEST(IconTest, TheSvgPaintsTheMineWithOneRectForEachRunOfAColour) {
  const Bytes File = ReadFile(Pictures + "/icons/scalable/apps/" + AppId + ".svg");
  const std::string Svg(File.begin(), File.end());
  EXPECT_NE(Svg.find("viewBox=\"0 0 13 13\""), std::string::npos);
  std::array<std::array<int, 13>, 13> Painted{};
  const std::regex Rect(
      R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>)re");
  int Rects = 0;
  for (auto It = std::sregex_iterator(Svg.begin(), Svg.end(), Rect); It != std::sregex_iterator();
       ++It, ++Rects) {
    const int X = std::stoi((*It)[1]);
    const int Y = std::stoi((*It)[2]);
    const int Width = std::stoi((*It)[3]);
    const auto Rgb = static_cast<std::uint32_t>(std::stoul((*It)[4], nullptr, 16));
    int Colour = 0;
    while (Colour < 16 && Palette[static_cast<std::size_t>(Colour)] != Rgb) ++Colour;
    ASSERT_LT(Colour, 16) << "a colour not in the palette: " << (*It)[4];
    ASSERT_TRUE(Y < 13 && X + Width <= 13) << (*It)[0];
    for (int I = X; I < X + Width; ++I) {
      EXPECT_EQ(Painted[Y][I], 0) << "pixel " << I << ", " << Y << " painted twice";
      Painted[Y][I] = Colour;
    }
  }
  std::size_t Elements = 0;
  for (std::size_t At = Svg.find("<rect"); At != std::string::npos; At = Svg.find("<rect", At + 1))
    ++Elements;
  EXPECT_EQ(Elements, static_cast<std::size_t>(Rects)) << "a rect in another form";
  for (int Y = 0; Y < 13; ++Y) {
    for (int X = 0; X < 13; ++X) {
      EXPECT_EQ(Painted[Y][X], GridColour(MineSpriteGrid[Y][X])) << "x " << X << ", y " << Y;
    }
  }
  // The mine's rows hold 21 runs of one colour (counted on the picture): no run is split.
  EXPECT_EQ(Rects, 21);
}

TEST(ScreenshotTest, IsTheGoldenStartScreenAsDisplayed) {
  const PalettePicture Shot = ReadPalettePng(Pictures + "/start-screen.png");
  ASSERT_EQ(Shot.Width, 640u);
  ASSERT_EQ(Shot.Height, 480u);
  EXPECT_EQ(Shot.Colours, StandardPalette());
  EXPECT_TRUE(Shot.Alpha.empty()) << "the screen has no see-through colour";
  std::ifstream Golden(std::string(VORDELIMUS_TEST_DATA) + "/../e2e/golden/start_screen.txt");
  ASSERT_TRUE(Golden);
  std::string Line;
  int Background = -1;
  ASSERT_TRUE(std::getline(Golden, Line));
  ASSERT_EQ(std::sscanf(Line.c_str(), "background %d", &Background), 1);
  for (std::uint32_t Y = 0; Y < 480; ++Y) {
    ASSERT_TRUE(std::getline(Golden, Line));
    std::istringstream Runs(Line);
    std::string Run;
    std::uint32_t X = 0;
    while (Runs >> Run) {
      const int Value = std::stoi(Run.substr(0, 1), nullptr, 16);
      const auto Count = static_cast<std::uint32_t>(std::stoi(Run.substr(2)));
      // Value 0 shows the background entry.
      const int Shown = Value == 0 ? Background : Value;
      for (std::uint32_t I = 0; I < Count; ++I, ++X) {
        ASSERT_LT(X, 640u);
        ASSERT_EQ(Shot.At(X, Y), Shown) << "x " << X << ", y " << Y;
      }
    }
    ASSERT_EQ(X, 640u) << "row " << Y;
  }
}

}  // namespace
