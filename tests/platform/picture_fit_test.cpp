// The browser page's fit of the picture: the whole scale where it fills the screen well, the
// sharp fractional one elsewhere, and the reduction's taps against plain bilinear sampling of the
// picture drawn at the drawing scale.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

TEST(PictureFit, WholeWhereItFillsWellElseTheLargestSizeThatFits) {
  struct Case {
    int Width, Height;
    PictureFit Fit;
  };
  const Case Cases[] = {
      // Desktop browsers: 1080p (whole 2 leaves 10 of 970 rows), a laptop, a small window.
      {1920, 970, {1280, 960, 2, true}},
      {1366, 657, {876, 657, 4, false}},
      {1280, 600, {800, 600, 3, false}},
      // A phone on its side and upright, in device pixels at three to a point (844 x 390).
      {2532, 1170, {1560, 1170, 3, false}},
      {1170, 2532, {1170, 877, 3, false}},
      // A tenth empty is still whole; one pixel more is not.
      {2000, 533, {640, 480, 1, true}},
      {2000, 534, {712, 534, 9, false}},
      {711, 5000, {640, 480, 1, true}},
      {712, 5000, {712, 534, 9, false}},
      {3840, 2160, {2880, 2160, 5, false}},
      {2048, 1536, {1920, 1440, 3, true}},
      {640, 480, {640, 480, 1, true}},
      // Smaller than the picture: reduced, never cut.
      {600, 400, {533, 400, 1, false}},
      {320, 1000, {320, 240, 1, false}},
      {0, 0, {1, 1, 1, false}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Height);
    EXPECT_EQ(FitPicture(C.Width, C.Height), C.Fit);
  }
}

// A device pixel of a row of Size reduced from Game game pixels drawn DrawScale times larger, by
// bilinear sampling of the drawn row in floating point, where game pixel G has the value G.
double Bilinear(int Out, int Size, int Game, int DrawScale) {
  const int Drawn = Game * DrawScale;
  const double At = (Out + 0.5) * Drawn / Size - 0.5;
  const int Left = static_cast<int>(std::floor(At));
  const double T = At - Left;
  auto Value = [&](int I) { return static_cast<double>(std::clamp(I, 0, Drawn - 1) / DrawScale); };
  return Value(Left) * (1 - T) + Value(Left + 1) * T;
}

TEST(PictureFit, TapsAreBilinearSamplingOfTheDrawnPicture) {
  struct Case {
    int Size, Game, DrawScale;
  };
  const Case Cases[] = {{876, 640, 4},  {657, 480, 4}, {1170, 640, 3}, {877, 480, 3},
                        {2880, 640, 5}, {712, 640, 9}, {533, 640, 1},  {1280, 640, 2}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Size << " of " << C.Game << " at " << C.DrawScale);
    for (int Out = 0; Out < C.Size; ++Out) {
      const SharpTap Tap = SharpTapAt(Out, C.Size, C.Game, C.DrawScale);
      ASSERT_GE(Tap.Weight, 0);
      ASSERT_LE(Tap.Weight, 256);
      ASSERT_NEAR(Tap.Index + Tap.Weight / 256.0, Bilinear(Out, C.Size, C.Game, C.DrawScale),
                  1 / 512.0)
          << "device pixel " << Out;
    }
  }
}

TEST(PictureFit, EveryGamePixelKeepsItsColourInItsMiddle) {
  const int Sizes[][2] = {{1920, 970},  {1366, 657}, {1280, 600},  {2532, 1170}, {1170, 2532},
                          {1100, 2000}, {2000, 534}, {3840, 2160}, {1600, 1200}};
  for (const auto& Size : Sizes) {
    SCOPED_TRACE(testing::Message() << Size[0] << " x " << Size[1]);
    const PictureFit Fit = FitPicture(Size[0], Size[1]);
    for (const auto& [Shown, Game] : {std::pair{Fit.Width, 640}, std::pair{Fit.Height, 480}}) {
      std::vector<int> Unblended(Game, 0);
      for (int Out = 0; Out < Shown; ++Out) {
        const SharpTap Tap = SharpTapAt(Out, Shown, Game, Fit.DrawScale);
        if (Tap.Weight == 0) ++Unblended[Tap.Index];
      }
      for (int G = 0; G < Game; ++G) {
        // The device pixel that holds the middle of G, counted from the shown size alone.
        const int Middle = static_cast<int>((G + 0.5) * Shown / Game);
        ASSERT_EQ(SharpTapAt(Middle, Shown, Game, Fit.DrawScale), (SharpTap{G, 0}))
            << "game pixel " << G << " of " << Game;
        // No game pixel shows whole twice as wide as its neighbours.
        ASSERT_LE(Unblended[G], Shown / Game + 1) << "game pixel " << G;
      }
    }
  }
}

TEST(PictureFit, WholeScalesAreBlocksOfDevicePixels) {
  for (int Scale = 1; Scale <= 4; ++Scale) {
    for (int Out = 0; Out < 640 * Scale; ++Out) {
      ASSERT_EQ(SharpTapAt(Out, 640 * Scale, 640, Scale), (SharpTap{Out / Scale, 0}))
          << "scale " << Scale << ", device pixel " << Out;
    }
  }
}

}  // namespace
