// The size digits: the counters with their wrap rules, "   Kész    " with its mine limit, the
// presets with the level mark, and the value texts of the size menu.
#include "game/sizes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/game_fixture.h"
#include "platform/framebuffer.h"

namespace {

using SizeCounterTest = GameFlowTest;

// One step of one counter: the digits go in as Before, and the call must leave exactly After.
struct CounterCase {
  const char* Name;
  int Code;
  // The order is width tens and units, height tens and units, then mine hundreds, tens and units:
  // {1, 9, 0, 8, 0, 1, 0} is 19 x 8 with 10 mines.
  Digits Before;
  Digits After;
  int TextEntry;  // the SizeMenu entry whose value text changes
  const char* Text;
};

// Codes 13, 16 and 19 step width, height and mines. Width and height wrap from 29 to 1 and mines
// from 799 to 1, so stepping never gives 0, though a count of 0 is accepted as a start.
TEST_F(SizeCounterTest, EachCounterStepsOneNumberWithItsCarryAndWrap) {
  const CounterCase Cases[] = {
      {"width 8 -> 9", 13, {0, 8, 0, 8, 0, 1, 0}, {0, 9, 0, 8, 0, 1, 0}, 2, "    09"},
      {"width 9 -> 10", 13, {0, 9, 0, 8, 0, 1, 0}, {1, 0, 0, 8, 0, 1, 0}, 2, "    10"},
      {"width 19 -> 20", 13, {1, 9, 0, 8, 0, 1, 0}, {2, 0, 0, 8, 0, 1, 0}, 2, "    20"},
      {"width 29 -> 1", 13, {2, 9, 0, 8, 0, 1, 0}, {0, 1, 0, 8, 0, 1, 0}, 2, "    01"},
      {"height 9 -> 10", 16, {0, 8, 0, 9, 0, 1, 0}, {0, 8, 1, 0, 0, 1, 0}, 5, "    10"},
      {"height 19 -> 20", 16, {0, 8, 1, 9, 0, 1, 0}, {0, 8, 2, 0, 0, 1, 0}, 5, "    20"},
      {"height 29 -> 1", 16, {0, 8, 2, 9, 0, 1, 0}, {0, 8, 0, 1, 0, 1, 0}, 5, "    01"},
      {"mines 9 -> 10", 19, {0, 8, 0, 8, 0, 0, 9}, {0, 8, 0, 8, 0, 1, 0}, 8, "   010"},
      {"mines 99 -> 100", 19, {0, 8, 0, 8, 0, 9, 9}, {0, 8, 0, 8, 1, 0, 0}, 8, "   100"},
      {"mines 109 -> 110", 19, {0, 8, 0, 8, 1, 0, 9}, {0, 8, 0, 8, 1, 1, 0}, 8, "   110"},
      {"mines 799 -> 1", 19, {0, 8, 0, 8, 7, 9, 9}, {0, 8, 0, 8, 0, 0, 1}, 8, "   001"},
      {"mines 0 -> 1", 19, {0, 8, 0, 8, 0, 0, 0}, {0, 8, 0, 8, 0, 0, 1}, 8, "   001"},
  };
  for (const CounterCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    SetDigits(Case.Before);
    // Starts at 1, so the 0 expected below must have been written by the call.
    std::uint8_t Done = 1;
    StepSizeCounter(Done, Case.Code);
    EXPECT_EQ(GetDigits(), Case.After);
    EXPECT_EQ(SizeMenu[Case.TextEntry].Text, Case.Text);
    EXPECT_EQ(Done, 0) << "the size menu stays open";
  }
}

// Width and height climb together, 28 steps from 1 to 29, and the next step wraps both. ASSERT
// ends the test at the first wrong value, since every later one builds on it.
TEST_F(SizeCounterTest, CountersRunThroughEveryValueAndBackToOne) {
  SetDigits({0, 1, 0, 1, 0, 0, 1});
  std::uint8_t Done = 1;
  for (int Expected = 2; Expected <= 29; ++Expected) {
    StepSizeCounter(Done, 13);
    StepSizeCounter(Done, 16);
    ASSERT_EQ(FieldWidth(), Expected);
    ASSERT_EQ(FieldHeight(), Expected);
  }
  StepSizeCounter(Done, 13);
  StepSizeCounter(Done, 16);
  EXPECT_EQ(FieldWidth(), 1);
  EXPECT_EQ(FieldHeight(), 1);
  // The field is 1 x 1 again here, yet the count still climbs to 799: stepping ignores the field's
  // mine limit, which is applied on confirming.
  for (int Expected = 2; Expected <= 799; ++Expected) {
    StepSizeCounter(Done, 19);
    ASSERT_EQ(MineCount(), Expected);
  }
  StepSizeCounter(Done, 19);
  EXPECT_EQ(MineCount(), 1);
}

TEST_F(SizeCounterTest, CountersRewriteAllThreeTextsAndNothingElse) {
  // The table's own texts until the first rebuild; they show the same numbers, but longer.
  EXPECT_EQ(SizeMenu[2].Text, "    08     ");
  EXPECT_EQ(SizeMenu[8].Text, "   010      ");
  // Leftovers of a running game that building a new field would wipe. FlagsLeft is 9 because the
  // digits say 10 mines, so a reset to the mine count would show.
  MineGrid[3][4] = CellMine;
  ViewGrid[3][4] = CellFlag;
  FlagsLeft = 9;
  InGraphics([] {
    // Discards the rectangles already pending, so the check below sees only what the counter
    // itself draws.
    TakeChangedRects();
    std::uint8_t Done = 1;
    StepSizeCounter(Done, 16);
    EXPECT_TRUE(TakeChangedRects().empty()) << "a counter draws nothing";
  });
  // Only the height went from 8 to 9, but the width and mine texts were rewritten too and lost
  // their trailing spaces.
  EXPECT_EQ(SizeMenu[2].Text, "    08");
  EXPECT_EQ(SizeMenu[5].Text, "    09");
  EXPECT_EQ(SizeMenu[8].Text, "   010");
  // The field on the board, the flag counter and the level mark are those of the old field.
  EXPECT_EQ(MineGrid[3][4], CellMine);
  EXPECT_EQ(ViewGrid[3][4], CellFlag);
  EXPECT_EQ(FlagsLeft, 9);
  EXPECT_EQ(LevelMarks(), (std::array<int, 4>{1, 0, 0, 0}));
}

using ConfirmSizeTest = GameFlowTest;

struct ConfirmCase {
  const char* Name;
  Digits Before;
  int Mines;  // after "   Kész    "
  const char* MinesText;
};

// The limit is (width - 1) * (height - 1): 7 * 7 = 49 for 8 x 8 and 9 * 11 = 99 for 10 x 12. A
// count of 0 or above the limit becomes the limit, and a side of 1 makes the limit 0.
TEST_F(ConfirmSizeTest, KeszLimitsTheMineCountAndBuildsTheField) {
  const ConfirmCase Cases[] = {
      {"width 1: limit 0", {0, 1, 0, 8, 0, 1, 0}, 0, "   000"},
      {"height 1: limit 0", {0, 8, 0, 1, 0, 1, 0}, 0, "   000"},
      {"1 x 1 with none", {0, 1, 0, 1, 0, 0, 0}, 0, "   000"},
      {"0 on 8 x 8 becomes the limit", {0, 8, 0, 8, 0, 0, 0}, 49, "   049"},
      {"one above the limit", {0, 8, 0, 8, 0, 5, 0}, 49, "   049"},
      {"the limit itself", {0, 8, 0, 8, 0, 4, 9}, 49, "   049"},
      {"one mine stays", {0, 8, 0, 8, 0, 0, 1}, 1, "   001"},
      {"29 x 29 with 785", {2, 9, 2, 9, 7, 8, 5}, 784, "   784"},
      {"29 x 29 with 799", {2, 9, 2, 9, 7, 9, 9}, 784, "   784"},
      {"10 x 12 with 100", {1, 0, 1, 2, 1, 0, 0}, 99, "   099"},
      {"29 x 16 with 99 stays", {2, 9, 1, 6, 0, 9, 9}, 99, "   099"},
  };
  for (const ConfirmCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // GoogleTest calls SetUp once per test, not per table row, so each case resets the globals
    // itself.
    SetUp();
    SetDigits(Case.Before);
    // Kept from before the call to show that confirming changes the mine count but never the size.
    const int Width = FieldWidth();
    const int Height = FieldHeight();
    // A finished game with a flag on the board, both of which the new field has to clear.
    GameOver = 1;
    ViewGrid[1][1] = CellFlag;
    std::uint8_t Done = 1;
    InGraphics([&] { ConfirmCustomSize(Done); });
    EXPECT_EQ(MineCount(), Case.Mines);
    EXPECT_EQ(FieldWidth(), Width);
    EXPECT_EQ(FieldHeight(), Height);
    // Counted from the grid itself, so the mines really laid are compared, not just the digits.
    EXPECT_EQ(MinesOnField(), Case.Mines);
    EXPECT_TRUE(AllCovered());
    EXPECT_EQ(GameOver, 0);
    EXPECT_EQ(FlagsLeft, Case.Mines);
    EXPECT_EQ(SizeMenu[8].Text, Case.MinesText);
    EXPECT_EQ(LevelMarks(), (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_EQ(Done, 1) << "the size menu closes";
  }
}

TEST_F(ConfirmSizeTest, ZeroingRecipeOfTheHelpText) {
  // Width 1 and "Kész" zero the count; back at width 8 the next "Kész" gives that field's limit.
  InGraphics([] {
    std::uint8_t Done = 1;
    SetDigits({0, 1, 0, 8, 0, 1, 0});
    ConfirmCustomSize(Done);
    EXPECT_EQ(MineCount(), 0);
    // Only the size is typed in anew; the mine digits are passed on as the first confirmation left
    // them, so the second one starts from 0 and raises it to 7 * 7 = 49.
    SetDigits({0, 8, 0, 8, MinesHundreds, MinesTens, MinesUnits});
    ConfirmCustomSize(Done);
    EXPECT_EQ(MineCount(), 49);
    EXPECT_EQ(MinesOnField(), 49);
  });
}

using PresetTest = GameFlowTest;

struct PresetCase {
  int Code;
  Digits After;
  const char* WidthText;
  const char* HeightText;
  const char* MinesText;
  int Mines;
  // In the order of LevelMarks, so the first three places belong to preset codes 3, 4 and 5 and
  // the last to the custom size.
  std::array<int, 4> Marks;
};

TEST_F(PresetTest, PresetSetsTheDigitsBuildsTheFieldAndMovesTheMark) {
  const PresetCase Cases[] = {
      {3, {0, 8, 0, 8, 0, 1, 0}, "    08", "    08", "   010", 10, {1, 0, 0, 0}},
      {4, {1, 6, 1, 6, 0, 4, 0}, "    16", "    16", "   040", 40, {0, 1, 0, 0}},
      {5, {2, 9, 1, 6, 0, 9, 9}, "    29", "    16", "   099", 99, {0, 0, 1, 0}},
  };
  for (const PresetCase& Case : Cases) {
    SCOPED_TRACE(Case.Code);
    SetUp();
    // Start from a custom field of another size with the mark on " Izlés szerint".
    SetDigits({1, 2, 0, 5, 0, 0, 3});
    // A fresh game has its mark on entry 3. Moving it to entry 6 makes the code 3 case set its own
    // mark and every case clear the custom one.
    MainMenu[3].Checked = 0;
    MainMenu[6].Checked = 1;
    GameOver = 1;
    std::uint8_t Done = 1;
    InGraphics([&] { ChoosePreset(Done, Case.Code); });
    EXPECT_EQ(GetDigits(), Case.After);
    EXPECT_EQ(SizeMenu[2].Text, Case.WidthText);
    EXPECT_EQ(SizeMenu[5].Text, Case.HeightText);
    EXPECT_EQ(SizeMenu[8].Text, Case.MinesText);
    EXPECT_EQ(LevelMarks(), Case.Marks);
    EXPECT_EQ(MinesOnField(), Case.Mines);
    EXPECT_EQ(FlagsLeft, Case.Mines);
    EXPECT_TRUE(AllCovered());
    EXPECT_EQ(GameOver, 0);
    EXPECT_EQ(Done, 0) << "the settings menu stays open";
  }
}

// Choosing a level twice must not toggle its mark off.
TEST_F(PresetTest, SamePresetAgainKeepsOnlyItsOwnMark) {
  std::uint8_t Done = 1;
  InGraphics([&] {
    ChoosePreset(Done, 4);
    ChoosePreset(Done, 4);
  });
  EXPECT_EQ(LevelMarks(), (std::array<int, 4>{0, 1, 0, 0}));
}

// The digits stay at the fresh 8 x 8 with 10 mines, so only the marks and the shortened text tell
// the rebuild from the start state.
TEST_F(PresetTest, NewGameClearsEveryLevelMark) {
  // NewGame alone marks no level: the preset or "Kész" that called it sets its own afterwards.
  InGraphics([] { NewGame(); });
  EXPECT_EQ(LevelMarks(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(MinesOnField(), 10);
  EXPECT_EQ(SizeMenu[8].Text, "   010");
}

}  // namespace
