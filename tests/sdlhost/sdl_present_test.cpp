// The pictures the host makes for the window, tested on surfaces in memory without a window: the
// icon, the mine at whole scales on a clear square; and the arrow drawn over the presented
// picture: where it lands at scales 1 and 2, the picture restored under its old place, a frame
// rectangle drawn across it, and the rectangles listed for the window to send.
#include "platform/sdl/sdl_present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ios>
#include <vector>

#include "platform/graph.h"
#include "screen/screen_support.h"
#include "screen/sprites.h"

namespace {

struct Probe {
  int X, Y;
  std::uint32_t Colour;
};

std::uint32_t ColourAt(SDL_Surface* Surface, int X, int Y) {
  std::uint32_t Value = 0;
  std::memcpy(&Value,
              static_cast<const std::uint8_t*>(Surface->pixels) +
                  static_cast<std::ptrdiff_t>(Y) * Surface->pitch + X * 4,
              4);
  Uint8 R = 0, G = 0, B = 0;
  SDL_GetRGB(Value, Surface->format, &R, &G, &B);
  return static_cast<std::uint32_t>(R << 16 | G << 8 | B);
}

void ExpectColours(SDL_Surface* Surface, std::initializer_list<Probe> Probes) {
  for (const Probe& P : Probes) {
    SCOPED_TRACE(testing::Message() << "(" << P.X << ", " << P.Y << ")");
    EXPECT_EQ(ColourAt(Surface, P.X, P.Y), P.Colour);
  }
}

void ExpectRects(const std::vector<SDL_Rect>& Rects, std::initializer_list<SDL_Rect> Expected) {
  ASSERT_EQ(Rects.size(), Expected.size());
  std::size_t I = 0;
  for (const SDL_Rect& E : Expected) {
    SCOPED_TRACE(testing::Message() << "rectangle " << I);
    EXPECT_EQ(Rects[I].x, E.x);
    EXPECT_EQ(Rects[I].y, E.y);
    EXPECT_EQ(Rects[I].w, E.w);
    EXPECT_EQ(Rects[I].h, E.h);
    ++I;
  }
}

// A window surface of Width x Height showing a blue screen with a red bar over (90, 40)-(130, 80),
// and the arrow image at the surface's scale.
class DrawnArrowTest : public testing::Test {
 protected:
  void Open(int Width, int Height) {
    int Driver = 0;
    int Mode = 0;
    InitGraph(Driver, Mode, "");
    SetBkColor(1);
    SetFillStyle(SolidFill, 4);
    Bar(90, 40, 130, 80);
    TakeChangedRects();
    Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(Surface, nullptr) << SDL_GetError();
    Layout = LayoutFor(Width, Height);
    RefreshDisplayTable(Table, Surface);
    DrawWholeFrame(Surface, Table, Layout);
    Arrow = MakeArrowImage(Layout.Scale);
    ASSERT_NE(Arrow, nullptr) << SDL_GetError();
  }
  void Present(bool Shown, int X, int Y) {
    PresentArrow(Surface, Table, Layout, Arrow, Shown, X, Y, Drawn, Updated);
  }
  void TearDown() override {
    if (Arrow != nullptr) SDL_FreeSurface(Arrow);
    if (Surface != nullptr) SDL_FreeSurface(Surface);
    CloseGraph();
  }

  SDL_Surface* Surface = nullptr;
  SDL_Surface* Arrow = nullptr;
  PictureLayout Layout;
  DisplayTable Table;
  DrawnArrow Drawn;
  std::vector<SDL_Rect> Updated;
};

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Blue = 0x0000AA;
constexpr std::uint32_t Red = 0xAA0000;
constexpr std::uint32_t Green = 0x00AA00;

TEST_F(DrawnArrowTest, FollowsThePointerAndRestoresThePictureBehind) {
  Open(640, 480);
  Present(true, 100, 50);
  ExpectRects(Updated, {{100, 50, 11, 19}});
  // The tip on the pointer, the outline and inside after the arrow's rows, the picture where the
  // arrow is clear.
  ExpectColours(Surface, {{100, 50, Black},
                          {101, 50, Red},
                          {101, 51, Black},
                          {101, 52, White},
                          {102, 52, Black},
                          {103, 52, Red},
                          {110, 60, Black},
                          {103, 61, Black},
                          {102, 62, Black},
                          {103, 62, Red},
                          {100, 68, Red},
                          {107, 68, Black},
                          {99, 50, Red}});

  Updated.clear();
  Present(true, 100, 50);
  ExpectRects(Updated, {});

  Present(true, 300, 200);
  ExpectRects(Updated, {{100, 50, 11, 19}, {300, 200, 11, 19}});
  ExpectColours(Surface, {{100, 50, Red},
                          {101, 52, Red},
                          {110, 60, Red},
                          {107, 68, Red},
                          {300, 200, Black},
                          {301, 202, White},
                          {303, 200, Blue}});

  // A frame rectangle drawn across the standing arrow: the arrow goes over it again.
  SetFillStyle(SolidFill, 2);
  Bar(300, 200, 310, 205);
  const std::vector<PixelRect> Rects = TakeChangedRects();
  DrawFrameRects(Surface, Table, Layout, Rects, Updated);
  Present(true, 300, 200);
  ExpectRects(Updated, {{300, 200, 11, 6}, {300, 200, 11, 19}});
  ExpectColours(Surface, {{300, 200, Black},
                          {301, 200, Green},
                          {303, 205, White},
                          {305, 205, Black},
                          {306, 205, Green},
                          {301, 210, White}});

  Updated.clear();
  Present(false, 300, 200);
  ExpectRects(Updated, {{300, 200, 11, 19}});
  ExpectColours(Surface,
                {{300, 200, Green}, {303, 205, Green}, {301, 210, Blue}, {305, 215, Blue}});
  // Hidden it stays hidden, wherever the pointer goes.
  Updated.clear();
  Present(false, 10, 10);
  ExpectRects(Updated, {});
}

TEST_F(DrawnArrowTest, AtScaleTwoTheArrowDoublesAndReachesPastThePictureIntoTheBorder) {
  // 1400 x 1000 holds the picture doubled, 60 pixels in from the left and 20 from the top.
  Open(1400, 1000);
  SetFillStyle(SolidFill, 4);
  Bar(639, 479, 639, 479);
  DrawFrameRects(Surface, Table, Layout, TakeChangedRects(), Updated);
  Updated.clear();
  Present(true, 639, 479);
  // Cut at the surface's bottom edge: 22 of its 38 rows show.
  ExpectRects(Updated, {{1338, 978, 22, 22}});
  ExpectColours(Surface, {{1338, 978, Black},
                          {1339, 979, Black},
                          {1341, 981, Black},
                          {1342, 981, Black},
                          {1340, 982, White},
                          {1341, 983, White},
                          {1342, 982, Black},
                          {1345, 990, White},
                          {1349, 991, White},
                          {1350, 990, Black},
                          {1351, 991, Black},
                          {1349, 999, White}});
  Updated.clear();
  Present(false, 639, 479);
  ExpectRects(Updated, {{1338, 978, 22, 22}});
  // The game pixel under the tip comes back, and the black border beside and below it.
  ExpectColours(Surface, {{1338, 978, Red},
                          {1339, 979, Red},
                          {1340, 979, Black},
                          {1340, 982, Black},
                          {1345, 990, Black},
                          {1349, 999, Black},
                          {1337, 977, Blue}});
}

// The window's icon as main gives it: the mine's pixels, colour 0 clear.
TEST(WindowIcon, IsTheMineScaledByWholePixelsAndCentredOnAClearSquare) {
  IconBitmap Mine{SpriteSide, SpriteSide, {}, 0};
  for (const auto& Row : SpriteColours(MineSprite)) {
    Mine.Colours.insert(Mine.Colours.end(), Row.begin(), Row.end());
  }
  struct Case {
    int Side, Scale, Offset;
  };
  for (const Case C :
       {Case{WindowIconSide, 4, 6}, Case{16, 1, 1}, Case{13, 1, 0}, Case{40, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << C.Side << " px");
    SDL_Surface* Icon = MakeIconImage(Mine, C.Side);
    ASSERT_NE(Icon, nullptr) << SDL_GetError();
    ASSERT_EQ(Icon->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(Icon->w, C.Side);
    ASSERT_EQ(Icon->h, C.Side);
    int Wrong = 0;
    for (int Y = 0; Y < C.Side; ++Y) {
      for (int X = 0; X < C.Side; ++X) {
        const int Col = X - C.Offset;
        const int Row = Y - C.Offset;
        const bool Inside = Col >= 0 && Row >= 0 && Col < 13 * C.Scale && Row < 13 * C.Scale;
        const int Colour = Inside ? GridColour(MineSpriteGrid[Row / C.Scale][Col / C.Scale]) : 0;
        const std::uint32_t Expected =
            Colour == 0 ? 0u : 0xFF000000u | Palette[static_cast<std::size_t>(Colour)];
        std::uint32_t Seen = 0;
        std::memcpy(&Seen,
                    static_cast<const std::uint8_t*>(Icon->pixels) +
                        static_cast<std::ptrdiff_t>(Y) * Icon->pitch + X * 4,
                    4);
        if (Seen != Expected && Wrong++ < 5) {
          ADD_FAILURE() << "(" << X << ", " << Y << "): " << std::hex << Seen << ", not "
                        << Expected;
        }
      }
    }
    EXPECT_EQ(Wrong, 0);
    SDL_FreeSurface(Icon);
  }
  // No picture, no icon.
  EXPECT_EQ(MakeIconImage(IconBitmap{}, WindowIconSide), nullptr);
}

}  // namespace
