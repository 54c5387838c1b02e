// HandleEvent's dispatch (which codes are commands, which close the delivering menu, which go to
// the board), the board keys that override any code, the colour schemes, and HandleAgainAnswer.
#include "game/events.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "e2e/e2e_support.h"
#include "game/game_fixture.h"
#include "input/mouse.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/mousedriver.h"
#include "screen/clock.h"

namespace {

using HandleEventTest = GameFlowTest;

// A field without mines, so a board event opens the whole field and never loses.
void BuildEmptyField() {
  ClearGrids();
  CountNeighbours();
}

// The position, relative to the settings menu, of an event on cell (1, 1).
constexpr std::int16_t OnFirstCellX = 175;
constexpr std::int16_t OnFirstCellY = 27;

TEST_F(HandleEventTest, DoneAfterEachCodeThatNeedsNoFurtherInput) {
  const struct {
    std::int16_t Code;
    std::uint8_t Done;
  } Cases[] = {
      {3, 0},  {4, 0},  {5, 0},            // presets: the settings menu stays open
      {12, 1},                             // " Kilépés", and beside the size menu: closes
      {13, 0}, {16, 0}, {19, 0},           // counters: the size menu stays open
      {22, 1},                             // "   Kész    ": the size menu closes
      {24, 1}, {25, 1}, {26, 1}, {27, 1},  // colour schemes: the colour menu closes
      {47, 1}, {48, 1},                    // "TOVáBB" of the help window and the best times
      {-1, 0}, {0, 0},                     // board events on an unsolved field
  };
  // A right click or the backslash on an entry chooses it like a left click: the commands do not
  // look at the buttons.
  for (const auto& Case : Cases) {
    for (const std::int16_t Buttons : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "code " << Case.Code << " buttons " << Buttons);
      SetUp();
      std::uint8_t Done = 1;
      const HeadlessResult Result =
          InGraphics([&] { HandleEvent(Done, Case.Code, Buttons, 0, 0, 'q'); });
      EXPECT_FALSE(Result.ScriptRanOut) << "the command waited for input";
      EXPECT_EQ(Done, Case.Done);
    }
  }
}

TEST_F(HandleEventTest, CodesWithoutACommandAreBoardEvents) {
  // Separators, lines that cannot be chosen and unknown codes act on the cell under the event.
  for (const std::int16_t Code : {-1, 0, 2, 7, 9, 11, 14, 15, 18, 20, 21, 23, 28, 46, 49, 50, 99}) {
    SCOPED_TRACE(Code);
    SetUp();
    BuildEmptyField();
    std::uint8_t Done = 1;
    InGraphics([&] { HandleEvent(Done, Code, 1, OnFirstCellX, OnFirstCellY, 'q'); });
    EXPECT_EQ(ViewGrid[1][1], CellBlank);
    EXPECT_EQ(ViewGrid[8][8], CellBlank) << "the empty field opened as a whole";
    EXPECT_EQ(Done, 0);
  }
}

TEST_F(HandleEventTest, TabAndSteeringLettersGoToTheBoardWhateverTheCode) {
  for (const std::int16_t Code : {5, 12, 22, 24, 47}) {
    for (const char Key : std::string("\texsdEXSD")) {
      SCOPED_TRACE(testing::Message() << "code " << Code << " key " << static_cast<int>(Key));
      SetUp();
      BuildEmptyField();
      std::uint8_t Done = 1;
      InGraphics([&] { HandleEvent(Done, Code, 1, OnFirstCellX, OnFirstCellY, Key); });
      EXPECT_EQ(Done, 0) << "the board keeps the menu open";
      EXPECT_EQ(GetDigits(), (Digits{0, 8, 0, 8, 0, 1, 0})) << "no preset and no Kész";
      EXPECT_EQ(SchemeColour, 2) << "no colour scheme";
      EXPECT_EQ(LevelMarks(), (std::array<int, 4>{1, 0, 0, 0}));
      if (Key == '\t') {
        EXPECT_EQ(BoardFocus, 1);
        EXPECT_EQ(MouseDriver().X, 205);
        EXPECT_EQ(MouseDriver().Y, 40);
      } else {
        // Without the board focus a letter acts like Space on the cell under the event.
        EXPECT_EQ(ViewGrid[1][1], CellBlank);
      }
    }
  }
}

TEST_F(HandleEventTest, EveryCallRefreshesTheClockFirstAndShowsThePointerAtTheEnd) {
  HeadlessHost Script;
  bool Checked = false;
  Script.Advance(65000).Then([&] {
    const int CounterBefore = MouseDriver().Counter;
    std::uint8_t Done = 1;
    HandleEvent(Done, 12, 1, 0, 0, 'q');
    EXPECT_EQ(ClockMinutes, 1);
    EXPECT_EQ(ClockSeconds, 5);
    EXPECT_EQ(ReadText(508, 16, 7, 15), "0:01:05");
    EXPECT_EQ(MouseDriver().Counter, CounterBefore) << "one hide, one show";
    Checked = true;
  });
  InGraphics(Script, [] {
    MouseShow();
    ResetClock();
    for (;;) KeyPressed();
  });
  EXPECT_TRUE(Checked);
}

TEST_F(HandleEventTest, ColourSchemeRecoloursAndKeepsTheGame) {
  const struct {
    std::int16_t Code;
    std::int16_t Colour;
  } Cases[] = {{24, 7}, {25, 13}, {26, 2}, {27, 3}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Code);
    SetUp();
    BuildEmptyField();
    ViewGrid[2][1] = CellFlag;
    ViewGrid[3][1] = CellMine;
    FlagsLeft = -3;
    GameOver = 1;
    std::uint8_t Done = 1;
    InGraphics([&] { HandleEvent(Done, Case.Code, 1, 0, 0, 'q'); });
    EXPECT_EQ(SchemeColour, Case.Colour);
    EXPECT_EQ(FrameBackground(), Case.Colour) << "colour 0 shows the scheme colour";
    for (int Entry = 1; Entry <= 4; ++Entry) {
      SCOPED_TRACE(Entry);
      EXPECT_EQ(ColourMenu[Entry].Checked, Entry == Case.Code - 23 ? 1 : 0);
    }
    // The board is redrawn from ViewGrid: a covered cell's face in the new colour.
    EXPECT_EQ(PixelAt(15 * 1 + 190, 15 * 2 + 28), Case.Colour);
    EXPECT_EQ(ViewGrid[2][1], CellFlag);
    EXPECT_EQ(ViewGrid[3][1], CellMine);
    EXPECT_EQ(FlagsLeft, -3);
    EXPECT_EQ(GameOver, 1) << "a lost game stays locked";
    EXPECT_EQ(ReadText(500, 16, 8, 15), "00:00:00");
    EXPECT_EQ(Done, 1);
  }
}

using AgainAnswerTest = GameFlowTest;

TEST_F(AgainAnswerTest, OnlyYesPlaysOn) {
  const struct {
    std::int16_t Code;
    std::int16_t Quit;
  } Cases[] = {{1, 0}, {2, 1}, {0, 1}, {-1, 1}, {5, 1}};
  for (const auto& Case : Cases) {
    for (const std::int16_t Before : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "code " << Case.Code << " from " << Before);
      QuitAfterGame = Before;
      const int CounterBefore = MouseDriver().Counter;
      std::uint8_t Done = 1;
      HandleAgainAnswer(Done, Case.Code, 2, 17, 23, '\t');
      EXPECT_EQ(QuitAfterGame, Case.Quit);
      EXPECT_EQ(Done, 1) << "the again menu closes after every answer";
      EXPECT_EQ(MouseDriver().Counter, CounterBefore);
    }
  }
}

}  // namespace
