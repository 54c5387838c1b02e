// The board branch of the event handler: the mapping of an event to a cell, Tab and the steering
// letters, and the end-of-event rule that closes the menu once the field is solved.
#include "game/board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "field/field.h"
#include "field/field_support.h"
#include "game/program.h"
#include "input/mouse.h"
#include "support/fresh_game.h"

namespace {

// The minefield tests' fixture from a fresh game: the board branch is the game's, and reads the
// keyboard focus and QuitAfterGame too.
class BoardTest : public FieldTest {
 protected:
  void SetUp() override { StartFromFreshGame(); }
};

// An 8 x 8 field whose cells all show 1 when opened, with one mine at (8, 8) still to be flagged:
// a step opens exactly the cell it lands on, and the field stays unsolved.
void LoadNumberedField() {
  ClearGrids();
  SetSize(8, 8, 1);
  for (int Col = 1; Col <= 8; ++Col) {
    for (int Row = 1; Row <= 8; ++Row) MineGrid[Col][Row] = 1;
  }
  MineGrid[8][8] = CellMine;
  FlagsLeft = 1;
}

// An 8 x 8 field without mines: solved at its first solved test.
void LoadEmptyField() {
  ClearGrids();
  SetSize(8, 8, 0);
  FlagsLeft = 0;
}

// The event as the menu at (Left, Top) delivers it for the pointer at screen (X, Y); returns Done.
std::uint8_t Event(int Buttons, int X, int Y, char Key = 'q', int Left = 30, int Top = 15) {
  std::uint8_t Done = 1;
  HandleBoardEvent(Done, static_cast<std::int16_t>(Buttons), static_cast<std::int16_t>(X - Left),
                   static_cast<std::int16_t>(Y - Top), Key);
  return Done;
}

// The one cell that is no longer covered, (0, 0) when none is, (-1, -1) when several are.
std::pair<int, int> ChangedCell() {
  std::pair<int, int> Found{0, 0};
  for (int Col = 1; Col <= FieldWidth(); ++Col) {
    for (int Row = 1; Row <= FieldHeight(); ++Row) {
      if (ViewGrid[Col][Row] == CellCovered) continue;
      if (Found.first != 0) return {-1, -1};
      Found = {Col, Row};
    }
  }
  return Found;
}

std::pair<int, int> Pointer() {
  std::int16_t Buttons = 0;
  std::int16_t X = 0;
  std::int16_t Y = 0;
  MouseRead(Buttons, X, Y);
  return {X, Y};
}

}  // namespace

TEST_F(BoardTest, EventsMapToCellsWithTruncatingDivision) {
  struct Case {
    int X, Y;
    int Left, Top;  // the corner of the menu that delivers the event
    std::pair<int, int> Cell;
  };
  // Through the settings menu at (30, 15): column 1 takes x 184..212, column c >= 2 takes
  // 15c + 183..15c + 197; row 1 takes y 21..49, row r >= 2 takes 15r + 20..15r + 34.
  const Case Cases[] = {
      {183, 40, 30, 15, {0, 0}},
      {184, 40, 30, 15, {1, 1}},
      {212, 40, 30, 15, {1, 1}},
      {213, 40, 30, 15, {2, 1}},
      {227, 40, 30, 15, {2, 1}},
      {228, 40, 30, 15, {3, 1}},
      {317, 40, 30, 15, {8, 1}},
      {318, 40, 30, 15, {0, 0}},
      {169, 40, 30, 15, {0, 0}},
      {10, 40, 30, 15, {0, 0}},
      {184, 20, 30, 15, {0, 0}},
      {184, 21, 30, 15, {1, 1}},
      {184, 49, 30, 15, {1, 1}},
      {184, 50, 30, 15, {1, 2}},
      {184, 64, 30, 15, {1, 2}},
      {184, 65, 30, 15, {1, 3}},
      {184, 154, 30, 15, {1, 8}},
      {184, 155, 30, 15, {0, 0}},
      {250, 100, 30, 15, {4, 5}},
      // Through the colour menu at (50, 30): not the cell under the pointer.
      {220, 60, 50, 30, {1, 1}},
      {248, 80, 50, 30, {3, 3}},
      {217, 49, 50, 30, {1, 1}},
      {203, 60, 50, 30, {0, 0}},
      {218, 64, 50, 30, {1, 1}},
      {233, 65, 50, 30, {2, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "screen " << C.X << "," << C.Y << " through the menu at "
                                    << C.Left << "," << C.Top);
    LoadNumberedField();
    std::uint8_t Done = 1;
    RunDrawing([&] { Done = Event(1, C.X, C.Y, 'q', C.Left, C.Top); });
    EXPECT_EQ(ChangedCell(), C.Cell);
    if (C.Cell.first > 0) {
      EXPECT_EQ(ViewGrid[C.Cell.first][C.Cell.second], 1);
    }
    EXPECT_EQ(Done, 0) << "an unsolved field keeps the menu open";
  }
}

TEST_F(BoardTest, ButtonOneStepsButtonTwoFlagsOtherButtonWordsDoNothing) {
  struct Case {
    int Buttons;
    std::int16_t View;
  };
  const Case Cases[] = {
      {1, 1}, {2, CellFlag}, {0, CellCovered}, {3, CellCovered}, {4, CellCovered}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << C.Buttons);
    LoadNumberedField();
    RunDrawing([&] { Event(C.Buttons, 213, 50); });
    EXPECT_EQ(ViewGrid[2][2], C.View);
    EXPECT_EQ(FlagsLeft, C.Buttons == 2 ? 0 : 1);
  }
}

TEST_F(BoardTest, TabSwitchesTheFocusAndMovesThePointer) {
  LoadEmptyField();
  BoardFocus = 1;
  RunDrawing([&] {
    EXPECT_EQ(Event(1, 300, 300, '\t'), 0);
    EXPECT_EQ(BoardFocus, 0);
    EXPECT_EQ(Pointer(), (std::pair<int, int>{40, 30}));
    EXPECT_EQ(Host.LastWarpX(), 40);
    EXPECT_EQ(Host.LastWarpY(), 30);
    EXPECT_EQ(Event(1, 40, 30, '\t'), 0);
    EXPECT_EQ(BoardFocus, 1);
    EXPECT_EQ(Pointer(), (std::pair<int, int>{205, 40}));
  });
  // Tab maps no cell and runs no solved test, though this empty field would count as solved.
  EXPECT_EQ(ChangedCell(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(FieldUnsolved, 2);
  EXPECT_EQ(QuitAfterGame, 1);
}

TEST_F(BoardTest, SteeringLettersMoveThePointerAndWrap) {
  struct Case {
    int FromX, FromY;
    char Key;
    int ToX, ToY;
  };
  // On an 8 x 8 field the last rest positions are LX = 310 and LY = 145.
  const Case Cases[] = {
      {220, 55, 'd', 235, 55},  {220, 55, 's', 205, 55},   {220, 55, 'x', 220, 70},
      {220, 55, 'e', 220, 40},  {310, 40, 'd', 205, 40},   {205, 40, 's', 310, 40},
      {205, 145, 'x', 205, 40}, {205, 40, 'e', 205, 145},  {100, 60, 'd', 310, 60},
      {400, 60, 's', 205, 60},  {205, 10, 'x', 205, 145},  {205, 300, 'e', 205, 40},
      {309, 40, 'd', 324, 40},  {324, 40, 'd', 205, 40},   {207, 42, 'D', 222, 42},
      {207, 42, 'S', 192, 42},  {207, 42, 'X', 207, 57},   {207, 42, 'E', 207, 27},
      {206, 146, 'x', 206, 40}, {311, 100, 's', 205, 100}, {100, 20, 'e', 100, 145},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Key << " from " << C.FromX << "," << C.FromY);
    LoadNumberedField();
    BoardFocus = 1;
    std::uint8_t Done = 1;
    RunDrawing([&] {
      MouseMoveTo(static_cast<std::int16_t>(C.FromX), static_cast<std::int16_t>(C.FromY));
      // The event's own position is not used: the letter reads the pointer.
      Done = Event(1, 600, 400, C.Key);
      EXPECT_EQ(Pointer(), (std::pair<int, int>{C.ToX, C.ToY}));
    });
    EXPECT_EQ(ChangedCell(), (std::pair<int, int>{0, 0})) << "a steering letter opened a cell";
    EXPECT_EQ(FieldUnsolved, 1) << "the solved test runs for every event with the board focus";
    EXPECT_EQ(Done, 0);
  }
}

TEST_F(BoardTest, WithTheMenuFocusALetterActsLikeSpace) {
  LoadNumberedField();
  BoardFocus = 0;
  RunDrawing([] {
    MouseMoveTo(100, 100);
    Event(1, 228, 65, 'd');
    EXPECT_EQ(Pointer(), (std::pair<int, int>{100, 100}));
  });
  EXPECT_EQ(ChangedCell(), (std::pair<int, int>{3, 3}));
  EXPECT_EQ(FieldUnsolved, 1);
}

TEST_F(BoardTest, AfterAMineHitCellActionsStopButTabAndSteeringWork) {
  LoadNumberedField();
  GameOver = 1;
  RunDrawing([] {
    EXPECT_EQ(Event(1, 213, 50), 0);
    EXPECT_EQ(Event(2, 228, 50), 0);
    EXPECT_EQ(Event(1, 100, 100, '\t'), 0);
    EXPECT_EQ(BoardFocus, 1);
    EXPECT_EQ(Event(1, 100, 100, 'd'), 0);
    EXPECT_EQ(Pointer(), (std::pair<int, int>{220, 40}));
  });
  EXPECT_EQ(ChangedCell(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(FlagsLeft, 1);
}

TEST_F(BoardTest, TheMenuClosesOnlyOnceTheFieldIsFoundSolved) {
  struct Case {
    const char* What;
    bool Empty;
    std::int16_t Focus, Quit, Unsolved;
    int Buttons, X, Y;
    char Key;
    std::uint8_t Done;
    std::int16_t QuitAfter, UnsolvedAfter;
  };
  const Case Cases[] = {
      {"Tab at the start of a game", true, 0, 1, 2, 1, 100, 300, '\t', 0, 1, 2},
      {"a click off the board with the menu focus", true, 0, 1, 2, 1, 100, 300, 'q', 0, 1, 2},
      {"a click off the board with the board focus", true, 1, 1, 2, 1, 100, 300, 'q', 1, 0, 0},
      {"a steering letter with the board focus", true, 1, 1, 2, 1, 100, 300, 'x', 1, 0, 0},
      {"a click on a cell of an empty field", true, 0, 1, 2, 1, 184, 40, 'q', 1, 0, 0},
      {"a right click on an empty field", true, 0, 1, 2, 2, 184, 40, 'q', 0, 1, 1},
      {"a click on an unsolved field", false, 0, 1, 2, 1, 184, 40, 'q', 0, 1, 1},
      {"Tab once the field was found solved", false, 0, 1, 0, 1, 100, 300, '\t', 1, 0, 0},
      {"any event after a solve closes the next menu", false, 0, 0, 1, 1, 100, 300, 'q', 1, 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    if (C.Empty) {
      LoadEmptyField();
    } else {
      LoadNumberedField();
    }
    BoardFocus = C.Focus;
    QuitAfterGame = C.Quit;
    FieldUnsolved = C.Unsolved;
    std::uint8_t Done = 9;
    RunDrawing([&] { Done = Event(C.Buttons, C.X, C.Y, C.Key); });
    EXPECT_EQ(Done, C.Done);
    EXPECT_EQ(QuitAfterGame, C.QuitAfter);
    EXPECT_EQ(FieldUnsolved, C.UnsolvedAfter);
  }
}
