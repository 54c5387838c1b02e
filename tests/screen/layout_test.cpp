// The message box and its rim; the screen map around the board, which DrawScreen paints for a
// field, is tested with the field.
#include "screen/layout.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/graph.h"
#include "screen/screen_support.h"

TEST_F(ScreenTest, DrawMessageBoxTakesItsRimFromFrameStyle) {
  struct Case {
    std::int16_t Style;
    int Top, Bottom, ColourAfter;
  };
  const Case Cases[] = {{1, 15, 8, 8}, {0, 15, 8, 8}, {10, 8, 15, 15}, {9, 15, 8, 8}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "FrameStyle " << C.Style);
    FrameStyle = C.Style;
    RunScreen(false, [&] {
      DrawMessageBox();
      EXPECT_EQ(GetPixel(200, 345), 10);  // the outermost pixels keep the box colour
      EXPECT_EQ(GetPixel(633, 470), 10);
      EXPECT_EQ(GetPixel(400, 400), 10);
      EXPECT_EQ(GetPixel(199, 400), 0);
      EXPECT_EQ(GetPixel(634, 400), 0);
      EXPECT_EQ(GetPixel(400, 346), C.Top);
      EXPECT_EQ(GetPixel(201, 400), C.Top);
      EXPECT_EQ(GetPixel(632, 400), C.Bottom);
      EXPECT_EQ(GetPixel(400, 469), C.Bottom);
      EXPECT_EQ(GetColor(), C.ColourAfter) << "the messages are written in this colour";
    });
  }
}
