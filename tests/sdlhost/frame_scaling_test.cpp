// The SDL host's picture geometry and scaling, tested without a window: where the picture sits in
// the window, which game pixel a window pixel shows, and the scaled copy of changed rectangles.
#include "platform/sdl/frame_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(PictureLayout, WholeScaleCentredInTheTarget) {
  struct Case {
    int Width, Height, Scale, OffsetX, OffsetY;
  };
  const Case Cases[] = {
      {1280, 960, 2, 0, 0},
      {1920, 1080, 2, 320, 60},
      {640, 480, 1, 0, 0},
      {1279, 959, 1, 319, 239},
      {2560, 1440, 3, 320, 0},
      {3840, 2160, 4, 640, 120},
      // Smaller than the picture: scale 1 with its middle showing.
      {600, 400, 1, -20, -40},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Height);
    const PictureLayout L = LayoutFor(C.Width, C.Height);
    EXPECT_EQ(L.Scale, C.Scale);
    EXPECT_EQ(L.OffsetX, C.OffsetX);
    EXPECT_EQ(L.OffsetY, C.OffsetY);
  }
}

TEST(PictureLayout, WindowOpensAtTheLargestScaleThatFitsTheDesktopWithItsFrame) {
  struct Case {
    int Width, Height, FrameWidth, FrameHeight, Scale;
  };
  const Case Cases[] = {
      // The frame not known: the allowance, 32 across and 64 down.
      {1920, 1080, FrameAllowanceWidth, FrameAllowanceHeight, 2},
      {3840, 2160, FrameAllowanceWidth, FrameAllowanceHeight, 4},
      {1024, 768, FrameAllowanceWidth, FrameAllowanceHeight, 1},
      {2560, 1440, FrameAllowanceWidth, FrameAllowanceHeight, 2},
      {1344, 1024, FrameAllowanceWidth, FrameAllowanceHeight, 2},
      {1311, 1024, FrameAllowanceWidth, FrameAllowanceHeight, 1},
      {1312, 1023, FrameAllowanceWidth, FrameAllowanceHeight, 1},
      // A desktop with a panel: what the panel leaves.
      {1920, 1053, FrameAllowanceWidth, FrameAllowanceHeight, 2},
      // A frame that the desktop told: exactly room for it, and one pixel short.
      {1282, 985, 2, 25, 2},
      {1282, 984, 2, 25, 1},
      {1921, 1465, 1, 25, 3},
      // No frame at all (no window manager).
      {1920, 1440, 0, 0, 3},
      // Never below 1, however small the desktop.
      {400, 300, FrameAllowanceWidth, FrameAllowanceHeight, 1},
      {0, 0, 0, 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Height << ", frame " << C.FrameWidth
                                    << " x " << C.FrameHeight);
    EXPECT_EQ(StartScale(C.Width, C.Height, C.FrameWidth, C.FrameHeight), C.Scale);
  }
}

TEST(StartScale, OnADenseOutputCountsDevicePixelsAndShowsOnlyWholeBlocks) {
  struct Case {
    int Width, Height, Density;
    bool SurfaceInPoints;
    int Scale;
  };
  const Case Cases[] = {
      // An output of 1920 x 1080 points at scale 2: 3840 x 2160 device pixels, room for scale 4.
      {1920, 1080, 2, false, 4},
      {1920, 1080, 2, true, 4},
      // 1440 x 900 points at scale 2: room for 3, which a surface in points cannot show whole.
      {1440, 900, 2, false, 3},
      {1440, 900, 2, true, 2},
      // Too small even for 2 in device pixels: a surface in points still shows 2.
      {600, 400, 2, false, 1},
      {600, 400, 2, true, 2},
      // Scale 1 outputs are what StartScale says.
      {1920, 1080, 1, true, 2},
      {1024, 768, 1, false, 1},
      // Scale 3: 1280 x 800 points are 3840 x 2400 device pixels.
      {1280, 800, 3, false, 4},
      {1280, 800, 3, true, 3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message()
                 << C.Width << " x " << C.Height << " points at density " << C.Density
                 << (C.SurfaceInPoints ? ", surface in points" : ""));
    EXPECT_EQ(DenseStartScale(C.Width, C.Height, FrameAllowanceWidth, FrameAllowanceHeight,
                              C.Density, C.SurfaceInPoints),
              C.Scale);
  }
}

TEST(PictureLayout, TargetPixelsMapToGamePixelsClampedAtTheBorder) {
  const PictureLayout L{2, 320, 60};
  struct Case {
    int PX, PY, X, Y;
  };
  const Case Cases[] = {
      {320, 60, 0, 0},        {321, 61, 0, 0},        {322, 62, 1, 1}, {1599, 1019, 639, 479},
      {1600, 1020, 639, 479}, {1919, 1079, 639, 479}, {0, 0, 0, 0},    {319, 500, 0, 220},
      {-5, -5, 0, 0},         {1000, 59, 340, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.PX << ", " << C.PY << ")");
    const GamePoint P = TargetToGame(L, C.PX, C.PY);
    EXPECT_EQ(P.X, C.X);
    EXPECT_EQ(P.Y, C.Y);
  }
  // A window smaller than the picture: its top-left pixel shows game pixel (20, 40).
  const GamePoint Cut = TargetToGame(PictureLayout{1, -20, -40}, 0, 0);
  EXPECT_EQ(Cut.X, 20);
  EXPECT_EQ(Cut.Y, 40);
}

TEST(PictureLayout, WarpTargetIsTheMiddleOfTheGamePixelAndMapsBack) {
  const PictureLayout L{3, 10, 4};
  const GamePoint W = GameToTarget(L, 100, 7);
  EXPECT_EQ(W.X, 311);
  EXPECT_EQ(W.Y, 26);
  const GamePoint Back = TargetToGame(L, W.X, W.Y);
  EXPECT_EQ(Back.X, 100);
  EXPECT_EQ(Back.Y, 7);
}

// A small target with a guard band around it, to see every pixel written and nothing beyond.
class ScaleFixture : public testing::Test {
 protected:
  static constexpr std::uint32_t Guard = 0xDEADBEEF;
  static constexpr int Margin = 2;
  std::vector<std::uint8_t> Frame = std::vector<std::uint8_t>(ScreenWidth * ScreenHeight, 0);
  std::uint32_t Table[16] = {};
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Buffer;

  void SetUp() override {
    for (std::uint32_t I = 0; I < 16; ++I) Table[I] = 0xA0 + I;
  }
  void MakeTarget(int W, int H) {
    Width = W;
    Height = H;
    Buffer.assign(static_cast<std::size_t>((W + 2 * Margin) * (H + 2 * Margin)), Guard);
  }
  PixelTarget Target() {
    return {reinterpret_cast<std::uint8_t*>(&At(0, 0)),
            static_cast<int>((Width + 2 * Margin) * sizeof(std::uint32_t)), Width, Height, 4};
  }
  std::uint32_t& At(int X, int Y) {
    return Buffer[static_cast<std::size_t>((Y + Margin) * (Width + 2 * Margin) + X + Margin)];
  }
  void SetPixel(int X, int Y, int Value) {
    Frame[static_cast<std::size_t>(Y * ScreenWidth + X)] = static_cast<std::uint8_t>(Value);
  }
  // The target as rows of characters: '#' guard, else the colour number in hex.
  std::vector<std::string> Picture() {
    std::vector<std::string> Rows;
    for (int Y = -Margin; Y < Height + Margin; ++Y) {
      std::string Row;
      for (int X = -Margin; X < Width + Margin; ++X) {
        const std::uint32_t V = At(X, Y);
        Row += V == Guard ? '#' : "0123456789ABCDEF"[(V - 0xA0) & 15];
      }
      Rows.push_back(Row);
    }
    return Rows;
  }
};

TEST_F(ScaleFixture, ChangedRectBecomesScaledBlocksAndNothingElse) {
  MakeTarget(8, 8);
  SetPixel(1, 1, 5);
  SetPixel(2, 1, 12);
  SetPixel(1, 2, 1);
  SetPixel(3, 2, 9);  // outside the rectangle: not copied
  // Scale 2, picture offset by (1, 1): screen pixel (1, 1) covers target (3, 3)-(4, 4).
  ScaleFrameRect(Frame.data(), Table, PictureLayout{2, 1, 1}, {1, 1, 2, 2}, Target());
  const std::vector<std::string> Expected = {
      "############", "############", "############", "############",
      "############", "#####55CC###", "#####55CC###", "#####1100###",
      "#####1100###", "############", "############", "############",
  };
  EXPECT_EQ(Picture(), Expected);
}

TEST_F(ScaleFixture, RectsCutAtTheTargetEdgesEvenInsideABlock) {
  MakeTarget(5, 5);
  for (int X = 0; X < 6; ++X) {
    for (int Y = 0; Y < 5; ++Y) SetPixel(X, Y, (X + 2 * Y) & 15);
  }
  // Scale 3 with the picture shifted 4 pixels left and 2 up: the first two target columns show
  // the last two thirds of screen column 1, the first target row the last third of screen row 0,
  // and the bottom row only the first third of screen row 2.
  ScaleFrameRect(Frame.data(), Table, PictureLayout{3, -4, -2}, {0, 0, 5, 4}, Target());
  const std::vector<std::string> Expected = {
      "#########", "#########", "##11222##", "##33444##", "##33444##",
      "##33444##", "##55666##", "#########", "#########",
  };
  EXPECT_EQ(Picture(), Expected);
}

TEST_F(ScaleFixture, RectOutsideTheScreenOrTargetWritesNothing) {
  MakeTarget(4, 4);
  ScaleFrameRect(Frame.data(), Table, PictureLayout{2, 0, 0}, {10, 10, 20, 20}, Target());
  ScaleFrameRect(Frame.data(), Table, PictureLayout{2, 0, 0}, {700, 0, 800, 5}, Target());
  ScaleFrameRect(Frame.data(), Table, PictureLayout{2, 0, 0}, {5, 5, 4, 4}, Target());
  for (const std::string& Row : Picture()) EXPECT_EQ(Row, "########");
}

TEST(ScaleFrameRect, NarrowPixelFormatsStoreTheValueBytes) {
  std::vector<std::uint8_t> Frame(ScreenWidth * ScreenHeight, 0);
  Frame[0] = 1;
  Frame[1] = 2;
  std::uint32_t Table[16] = {};
  Table[1] = 0x00112233;
  Table[2] = 0x00445566;
  struct Case {
    int Bytes;
    std::vector<std::uint8_t> Row;
  };
  const Case Cases[] = {
      {2, {0x33, 0x22, 0x66, 0x55, 0xEE, 0xEE}},
      {3, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0xEE, 0xEE}},
      {1, {0x33, 0x66, 0xEE, 0xEE}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Bytes << " bytes a pixel");
    std::vector<std::uint8_t> Pixels(16, 0xEE);
    ScaleFrameRect(Frame.data(), Table, PictureLayout{1, 0, 0}, {0, 0, 1, 0},
                   PixelTarget{Pixels.data(), 16, 2, 1, C.Bytes});
    EXPECT_EQ(std::vector<std::uint8_t>(Pixels.begin(),
                                        Pixels.begin() + static_cast<std::ptrdiff_t>(C.Row.size())),
              C.Row);
  }
}

// The fast paths of the whole scales against the general path, on random frames: the picture at
// any offset, also cut by the target's edges in the middle of a block, and rectangles reaching
// off the screen. Every byte of the target and of a guard band around it must agree.
TEST(ScaleFrameRect, FastPathsWriteWhatTheGeneralPathWrites) {
  std::mt19937 Random(2024);
  const auto Between = [&](int Low, int High) {
    return std::uniform_int_distribution<int>(Low, High)(Random);
  };
  std::vector<std::uint8_t> Frame(ScreenWidth * ScreenHeight);
  for (std::uint8_t& Pixel : Frame) Pixel = static_cast<std::uint8_t>(Between(0, 255));
  std::uint32_t Table[16];
  for (std::uint32_t& Value : Table) Value = static_cast<std::uint32_t>(Random());
  constexpr int Guard = 8;
  for (int Scale = 1; Scale <= 5; ++Scale) {
    for (int Case = 0; Case < 300; ++Case) {
      const int Width = Between(1, 400);
      const int Height = Between(1, 300);
      const PictureLayout Layout{Scale, Between(Width - ScreenWidth * Scale - 9, 9),
                                 Between(Height - ScreenHeight * Scale - 9, 9)};
      const int X1 = Between(-20, ScreenWidth + 5);
      const int Y1 = Between(-20, ScreenHeight + 5);
      const PixelRect Rect{X1, Y1, X1 + Between(-2, 120), Y1 + Between(-2, 90)};
      const int Pitch = (Width + 2 * Guard) * 4;
      std::vector<std::uint8_t> Fast(static_cast<std::size_t>(Pitch * (Height + 2 * Guard)));
      for (std::uint8_t& Byte : Fast) Byte = static_cast<std::uint8_t>(Random());
      std::vector<std::uint8_t> General = Fast;
      const std::ptrdiff_t Corner = Guard * Pitch + Guard * 4;
      ScaleFrameRect(Frame.data(), Table, Layout, Rect,
                     PixelTarget{Fast.data() + Corner, Pitch, Width, Height, 4});
      ScaleFrameRectGeneral(Frame.data(), Table, Layout, Rect,
                            PixelTarget{General.data() + Corner, Pitch, Width, Height, 4});
      ASSERT_TRUE(Fast == General)
          << "scale " << Scale << ", " << Width << " x " << Height << " target, picture at ("
          << Layout.OffsetX << ", " << Layout.OffsetY << "), rectangle (" << Rect.X1 << ", "
          << Rect.Y1 << ")-(" << Rect.X2 << ", " << Rect.Y2 << ")";
    }
  }
}

// The whole picture at the window sizes of the scales, as a full redraw sends it.
TEST(ScaleFrameRect, FastPathsDrawTheWholePictureAsTheGeneralPath) {
  std::mt19937 Random(7);
  std::vector<std::uint8_t> Frame(ScreenWidth * ScreenHeight);
  for (std::uint8_t& Pixel : Frame) Pixel = static_cast<std::uint8_t>(Random() & 15);
  std::uint32_t Table[16];
  for (std::uint32_t I = 0; I < 16; ++I) Table[I] = 0x010101u * I;
  for (int Scale = 1; Scale <= 4; ++Scale) {
    SCOPED_TRACE(testing::Message() << "scale " << Scale);
    const int Width = ScreenWidth * Scale;
    const int Height = ScreenHeight * Scale;
    std::vector<std::uint8_t> Fast(static_cast<std::size_t>(Width * Height * 4), 0xEE);
    std::vector<std::uint8_t> General = Fast;
    const PictureLayout Layout = LayoutFor(Width, Height);
    ASSERT_EQ(Layout.Scale, Scale);
    const PixelRect All{0, 0, ScreenWidth - 1, ScreenHeight - 1};
    ScaleFrameRect(Frame.data(), Table, Layout, All,
                   PixelTarget{Fast.data(), Width * 4, Width, Height, 4});
    ScaleFrameRectGeneral(Frame.data(), Table, Layout, All,
                          PixelTarget{General.data(), Width * 4, Width, Height, 4});
    EXPECT_TRUE(Fast == General);
    // And nothing of the target was left out.
    EXPECT_EQ(std::count(Fast.begin(), Fast.end(), 0xEE), 0);
  }
}

}  // namespace
