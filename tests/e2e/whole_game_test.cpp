// Whole games played through RunProgram on the headless host: wins and losses with the mouse and
// with the keyboard, the again question, the nested menus, the clock, and the ways out.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "besttimes/besttimes.h"
#include "e2e/e2e_support.h"
#include "field/field.h"
#include "game/board.h"
#include "game/program.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/mousedriver.h"
#include "platform/pckeys.h"
#include "screen/cells.h"
#include "screen/clock.h"

namespace {

// Where the menus of the game stand.
constexpr int MainLeft = 30, MainTop = 15;  // "Beállitások"
constexpr int SubLeft = 50, SubTop = 30;    // help, sizes, colours
constexpr int AgainLeft = 370, AgainTop = 298;

// A main-menu entry, a nested menu's entry, an again-menu entry.
void ClickMain(HeadlessHost& H, int Index) {
  H.Click(EntryX(MainLeft), EntryY(MainTop, Index));
}
void ClickSub(HeadlessHost& H, int Index) {
  H.Click(EntryX(SubLeft), EntryY(SubTop, Index));
}
void ClickAgain(HeadlessHost& H, int Index) {
  H.Click(EntryX(AgainLeft), EntryY(AgainTop, Index));
}

// A click on the screen that no cell of these fields and no menu covers: a board event that
// lands off the board and only runs the end-of-event rule.
void ClickOffBoard(HeadlessHost& H, int Buttons = 1) {
  H.Click(600, 450, Buttons);
}

// Flags every mine but the last and opens " Színek"; the last mine is left for the colour menu.
Cell FlagAllMinesButOneAndOpenTheColours(HeadlessHost& H) {
  std::vector<Cell> Mines = MineCells();
  const Cell Last = Mines.back();
  Mines.pop_back();
  for (const Cell& Mine : Mines) H.Click(CellX(Mine.Col), CellY(Mine.Row), 2);
  ClickMain(H, 8);  // " Színek"
  return Last;
}

// The colour menu at (50, 30) delivers board events from its own corner, 20 pixels right of and
// 15 below the settings menu's: this right click lands on Mine.
void FlagFromTheColourMenu(HeadlessHost& H, Cell Mine) {
  H.Click(15 * Mine.Col + 211, 15 * Mine.Row + 42, 2);
}

using Grid = std::array<std::array<std::int16_t, GridSize>, GridSize>;
Grid CopyView() {
  Grid Copy{};
  for (int Col = 0; Col < GridSize; ++Col)
    for (int Row = 0; Row < GridSize; ++Row) Copy[Col][Row] = ViewGrid[Col][Row];
  return Copy;
}
Grid CopyMines() {
  Grid Copy{};
  for (int Col = 0; Col < GridSize; ++Col)
    for (int Row = 0; Row < GridSize; ++Row) Copy[Col][Row] = MineGrid[Col][Row];
  return Copy;
}

std::string FileText(const char* Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// What a cell shows inside its outermost pixels, which it shares with its neighbours: the sprite
// and the rim.
std::vector<std::uint8_t> CellFace(Cell C) {
  return Snapshot(15 * C.Col + 185, 15 * C.Row + 21, 15 * C.Col + 198, 15 * C.Row + 34);
}

// The message box after a win, (200, 345)-(633, 470), is light green.
bool MessageBoxShown() {
  return PixelAt(300, 460) == 10;
}

// The rim of a menu box (X1, Y1)-(X2, Y2): white on its top and left edge, dark grey on its right
// and bottom edge. Before holds the screen of (X1, Y1)-(X2 + 1, Y2 + 1) before the box opened; the
// column and the row just past the box must still show it.
void ExpectMenuBox(int X1, int Y1, int X2, int Y2, const std::vector<std::uint8_t>& Before) {
  const int MidX = (X1 + X2) / 2;
  const int MidY = (Y1 + Y2) / 2;
  EXPECT_EQ(PixelAt(X1, MidY), 15);
  EXPECT_EQ(PixelAt(MidX, Y1), 15);
  EXPECT_EQ(PixelAt(X2, MidY), 8);
  EXPECT_EQ(PixelAt(MidX, Y2), 8);
  const int Width = X2 + 2 - X1;
  const auto Old = [&](int X, int Y) {
    return static_cast<int>(Before[static_cast<std::size_t>((Y - Y1) * Width + (X - X1))]);
  };
  for (int Y = Y1; Y <= Y2 + 1; ++Y) EXPECT_EQ(PixelAt(X2 + 1, Y), Old(X2 + 1, Y)) << "y " << Y;
  for (int X = X1; X <= X2 + 1; ++X) EXPECT_EQ(PixelAt(X, Y2 + 1), Old(X, Y2 + 1)) << "x " << X;
}

class WholeGameTest : public testing::Test {
 protected:
  void SetUp() override { Script.SetTimeOfDay(424242); }

  HeadlessResult Run() {
    Play.Start();
    return RunHeadless(Script, RunProgram);
  }

  // The program ended by itself with exit code 0 after every step of the script.
  void ExpectCleanEnd(const HeadlessResult& Result) {
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_TRUE(Play.Finished()) << "the program ended before the script";
  }

  ScratchFolder Folder;
  HeadlessHost Script;
  Scenario Play{Script};
};

TEST_F(WholeGameTest, EscAndKilepesEndTheProgram) {
  for (const bool ByEsc : {true, false}) {
    SCOPED_TRACE(ByEsc ? "Esc" : " Kilépés");
    HeadlessHost Quit;
    if (ByEsc) {
      Quit.Key(27);
    } else {
      ClickMain(Quit, 12);
    }
    const HeadlessResult Result = RunHeadless(Quit, RunProgram);
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Quit.StepsLeft(), 0u);
    EXPECT_FALSE(GraphicsActive());
  }
}

TEST_F(WholeGameTest, WinWithTheMouseThenEscInTheAgainQuestionThenNo) {
  Play.Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 1);
        EXPECT_EQ(FieldUnsolved, 2);
        EXPECT_EQ(FlagsLeft, 10);
        EXPECT_EQ(MineCells().size(), 10u);
        EXPECT_EQ(CountView(CellCovered), 64);
        ClickMain(H, 8);  // " Színek"
        ClickSub(H, 2);   // " Lila    ", to see it carry over to the next game
        H.Advance(12000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) {
        // Solved in 12 seconds, under the default 50 of level 1: the game asks for a name.
        EXPECT_EQ(FieldUnsolved, 0);
        EXPECT_EQ(QuitAfterGame, 0);
        EXPECT_EQ(CountView(CellFlag), 10);
        EXPECT_TRUE(MessageBoxShown());
        EXPECT_EQ(ReadText(230, 373, 15, 8), "Ird be a neved:");
        H.Text("Tester").Key(13);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(FileText("toplist.dat"), std::string("12\r\n1500\r\n3000\r\nTester\r\n") +
                                               std::string(Cp("Móricka\r\nTörpicur\r\n")));
        // "   Újra ?  " is centred over the again menu: x 376 to 463, top y 301.
        EXPECT_EQ(ReadText(376, 301, 11, 6), std::string(Cp("   Újra ?  ")));
        H.Key(27);  // Esc: no answer, so the next game starts
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 1);
        EXPECT_EQ(FieldUnsolved, 2);
        EXPECT_EQ(FlagsLeft, 10);
        EXPECT_EQ(CountView(CellCovered), 64);
        EXPECT_FALSE(MessageBoxShown());
        // The scheme carries over; the name entry's light green colour 0 does not.
        EXPECT_EQ(SchemeColour, 13);
        EXPECT_EQ(FrameBackground(), 13);
        EXPECT_EQ(ColourMenu[2].Checked, 1);
        H.Advance(3000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:03") << "the clock starts again with the next game";
        // 60 seconds is no record against the 12 now stored: no name is asked.
        H.Advance(57000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 0);
        EXPECT_TRUE(MessageBoxShown());
        ClickAgain(H, 2);  // "  Nem....  "
      });
  ExpectCleanEnd(Run());
  EXPECT_EQ(FileText("toplist.dat").substr(0, 4), "12\r\n");
}

TEST_F(WholeGameTest, AGameOfADayAndTwoSecondsRecordsTheLongestTimeNotTwoSeconds) {
  Play.Then([](HeadlessHost& H) {
        H.Advance(86402000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) {
        // The display drops the day; the time recorded keeps it, capped at 32767, which does not
        // beat the default 50: no name is asked.
        EXPECT_EQ(ClockText(), "0:00:02");
        EXPECT_EQ(WinSeconds, 32767);
        EXPECT_TRUE(MessageBoxShown());
        EXPECT_NE(ReadText(230, 373, 15, 8), "Ird be a neved:");
        ClickAgain(H, 2);  // "  Nem....  "
      });
  ExpectCleanEnd(Run());
  EXPECT_EQ(FileText("toplist.dat").substr(0, 4), "50\r\n");
}

TEST_F(WholeGameTest, LossShowsTheMinesAndLocksTheBoardAlsoAfterAColourChange) {
  struct {
    Cell Hit, Flagged, FalseFlag;
    Grid View;
  } Game;
  const auto CoveredSafeCell = [] {
    for (int Col = 1; Col <= FieldWidth(); ++Col)
      for (int Row = 1; Row <= FieldHeight(); ++Row)
        if (MineGrid[Col][Row] != CellMine && ViewGrid[Col][Row] == CellCovered)
          return Cell{Col, Row};
    return Cell{};
  };
  // Every click and key that would act on a cell of a live board.
  const auto TryEveryCellAction = [&](HeadlessHost& H) {
    const Cell Safe = CoveredSafeCell();
    H.Click(CellX(Safe.Col), CellY(Safe.Row));
    H.Click(CellX(Safe.Col), CellY(Safe.Row), 2);
    H.Click(CellX(Game.Flagged.Col), CellY(Game.Flagged.Row), 2);
    H.Click(CellX(Game.FalseFlag.Col), CellY(Game.FalseFlag.Row));
    H.Key(' ').Key('\\');
  };
  const auto ExpectUnchanged = [&] {
    EXPECT_EQ(GameOver, 1);
    EXPECT_EQ(FlagsLeft, 8);
    EXPECT_TRUE(CopyView() == Game.View) << "the board took a cell action";
  };
  Play.Then([&](HeadlessHost& H) {
        const std::vector<Cell> Mines = MineCells();
        Game.Flagged = Mines[0];
        Game.Hit = Mines[1];
        Game.FalseFlag = SafeCell();
        H.Click(CellX(Game.Flagged.Col), CellY(Game.Flagged.Row), 2);
        H.Click(CellX(Game.FalseFlag.Col), CellY(Game.FalseFlag.Row), 2);
        H.Click(CellX(Game.Hit.Col), CellY(Game.Hit.Row));
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(GameOver, 1);
        EXPECT_EQ(QuitAfterGame, 1) << "a loss keeps the settings menu open";
        EXPECT_EQ(ViewGrid[Game.Hit.Col][Game.Hit.Row], CellMine);
        EXPECT_EQ(ViewGrid[Game.Flagged.Col][Game.Flagged.Row], CellFlag);
        EXPECT_EQ(ViewGrid[Game.FalseFlag.Col][Game.FalseFlag.Row], CellFalseFlag);
        EXPECT_EQ(CountView(CellMine), 9) << "every mine without a flag is shown";
        EXPECT_EQ(FlagsLeft, 8);
        // On screen: the mine stepped on is drawn again like every other shown mine, and the
        // false flag, the kept flag, a mine and a covered cell all look different.
        const Cell Other = MineCells()[2];
        const auto Covered = CellFace(CoveredSafeCell());
        EXPECT_TRUE(CellFace(Game.Hit) == CellFace(Other));
        EXPECT_FALSE(CellFace(Other) == Covered);
        EXPECT_FALSE(CellFace(Game.FalseFlag) == CellFace(Game.Flagged));
        EXPECT_FALSE(CellFace(Game.FalseFlag) == CellFace(Other));
        EXPECT_FALSE(CellFace(Game.FalseFlag) == Covered);
        EXPECT_FALSE(CellFace(Game.Flagged) == Covered);
        Game.View = CopyView();
        TryEveryCellAction(H);
      })
      .Then([&](HeadlessHost& H) {
        ExpectUnchanged();
        ClickMain(H, 8);  // " Színek"
        ClickSub(H, 1);   // " Szürke  "
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(SchemeColour, 7);
        ExpectUnchanged();
        TryEveryCellAction(H);
      })
      .Then([&](HeadlessHost& H) {
        ExpectUnchanged();
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, KeyboardOnlyGame) {
  struct Steer {
    char Key;
    int X, Y;
  };
  // With the board focus on an 8 x 8 field: rest positions x 205..310 and y 40..145, and each
  // letter wraps at the edge to the other side.
  const Steer Steps[] = {{'e', 205, 145}, {'x', 205, 40}, {'s', 310, 40}, {'d', 205, 40},
                         {'D', 220, 40},  {'X', 220, 55}, {'S', 205, 55}, {'E', 205, 40}};
  Cell At{1, 1};
  const auto SteerTo = [&At](HeadlessHost& H, Cell To) {
    for (; At.Col < To.Col; ++At.Col) H.Key('d');
    for (; At.Col > To.Col; --At.Col) H.Key('s');
    for (; At.Row < To.Row; ++At.Row) H.Key('x');
    for (; At.Row > To.Row; --At.Row) H.Key('e');
  };
  Cell Safe;
  Play.Then([](HeadlessHost& H) { H.Key('\t'); })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(BoardFocus, 1);
        EXPECT_EQ(MouseDriver().X, 205);
        EXPECT_EQ(MouseDriver().Y, 40);
        for (const Steer& Step : Steps) {
          H.Key(static_cast<unsigned char>(Step.Key)).Then([Step] {
            SCOPED_TRACE(Step.Key);
            EXPECT_EQ(MouseDriver().X, Step.X);
            EXPECT_EQ(MouseDriver().Y, Step.Y);
          });
        }
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(CountView(CellCovered), 64) << "steering acts on no cell";
        Safe = SafeCell();
        SteerTo(H, Safe);
        H.Key(' ');
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_NE(ViewGrid[Safe.Col][Safe.Row], CellCovered) << "Space opened the cell";
        for (const Cell& Mine : MineCells()) {
          SteerTo(H, Mine);
          H.Key('\\');
        }
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 0);
        H.Text("Kbd").Key(13);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(FileText("toplist.dat").substr(0, 3), "0\r\n");
        H.ExtendedKey(ScanCode::Down).Key(13);  // "  Igen...  "
      })
      .Then([](HeadlessHost& H) {
        // The next game keeps the focus on the board.
        EXPECT_EQ(QuitAfterGame, 1);
        EXPECT_EQ(CountView(CellCovered), 64);
        EXPECT_EQ(BoardFocus, 1);
        H.Key('\t');
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(BoardFocus, 0);
        EXPECT_EQ(MouseDriver().X, 40);
        EXPECT_EQ(MouseDriver().Y, 30);
        // The pointer rests on " Kezelési infó"; Up wraps to " Kilépés", Enter chooses it.
        H.ExtendedKey(ScanCode::Up).Key(13);
      });
  ExpectCleanEnd(Run());
  EXPECT_NE(FileText("toplist.dat").find("Kbd\r\n"), std::string::npos);
}

// A key pressed with modifiers gives the settings menu what the PC gives, and the game's own
// rules decide: Shift+Tab (0, 15) is no Tab, Alt+D (0, 32) no steering letter but a Space by its
// second code, and Ctrl+Left (0, 115) an "s" by its second code.
void PressPcKey(HeadlessHost& H, PcKey Key, PcModifiers Mods) {
  const PcKeyCodes Codes = CodesOfPcKey(Key, Mods);
  ASSERT_TRUE(Codes.What == PcKeyCodes::Kind::Extended);
  H.ExtendedKey(Codes.Code);
}

TEST_F(WholeGameTest, KeysWithModifiersActByTheGamesRulesOnTheirPcCodes) {
  int StartX = -1, StartY = -1;
  Play.Then([&](HeadlessHost& H) {
        StartX = MouseDriver().X;
        StartY = MouseDriver().Y;
        PressPcKey(H, PcKey::Tab, {.Shift = true});
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(BoardFocus, 0);
        EXPECT_EQ(MouseDriver().X, StartX);
        EXPECT_EQ(MouseDriver().Y, StartY);
        H.Key('\t');
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(BoardFocus, 1);
        EXPECT_EQ(MouseDriver().X, 205);
        EXPECT_EQ(MouseDriver().Y, 40);
        PressPcKey(H, PcKey::Tab, {.Shift = true});
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(BoardFocus, 1);
        EXPECT_EQ(MouseDriver().X, 205);
        EXPECT_EQ(MouseDriver().Y, 40);
        EXPECT_EQ(CountView(CellCovered), 64);
        PressPcKey(H, PcKey::D, {.Alt = true});
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(MouseDriver().X, 205) << "Alt+D steered";
        EXPECT_EQ(MouseDriver().Y, 40);
        EXPECT_NE(ViewGrid[1][1], CellCovered) << "Alt+D stepped on the cell under the pointer";
        PressPcKey(H, PcKey::Left, {.Ctrl = true});
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(MouseDriver().X, 310) << "Ctrl+Left steered left, wrapping";
        EXPECT_EQ(MouseDriver().Y, 40);
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, SolvedFromTheColourMenuClosesOnlyThatMenu) {
  Cell Last;
  Play.Then([&](HeadlessHost& H) {
        // Over 50 seconds, so no name is asked.
        H.Advance(60000);
        Last = FlagAllMinesButOneAndOpenTheColours(H);
      })
      .Then([&](HeadlessHost& H) { FlagFromTheColourMenu(H, Last); })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(FieldUnsolved, 0);
        EXPECT_EQ(QuitAfterGame, 0);
        EXPECT_EQ(SchemeColour, 2) << "no colour was chosen";
        EXPECT_FALSE(MessageBoxShown()) << "the settings menu is still open";
        ClickOffBoard(H);  // its next board event closes it
      })
      .Then([](HeadlessHost& H) {
        EXPECT_TRUE(MessageBoxShown());
        ClickOffBoard(H);  // a click beside the again menu is no "  Igen...  "
      });
  ExpectCleanEnd(Run());
}

// Solved from the colour menu, the settings menu stays open with the game already won; Esc and
// " Kilépés" then lead to the best times and the again question as a board event does. Esc calls
// no handler, so the time is the one read by the event that solved the field; " Kilépés" is a
// handler call of its own and reads the clock once more.
TEST_F(WholeGameTest, AfterASolveInANestedMenuEscAndKilepesStillRecordTheWin) {
  const struct {
    bool ByEsc;
    const char* Time;
  } Cases[] = {{true, "20"}, {false, "25"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ByEsc ? "Esc" : " Kilépés");
    ScratchFolder Own;
    HeadlessHost H;
    H.SetTimeOfDay(424242);
    Scenario Steps(H);
    Cell Last;
    Steps
        .Then([&](HeadlessHost& S) {
          Last = FlagAllMinesButOneAndOpenTheColours(S);
          S.Advance(20000);
        })
        .Then([&](HeadlessHost& S) { FlagFromTheColourMenu(S, Last); })
        .Then([&](HeadlessHost& S) {
          EXPECT_EQ(QuitAfterGame, 0);
          EXPECT_FALSE(MessageBoxShown()) << "the settings menu is still open";
          S.Advance(5000);
          if (Case.ByEsc) {
            S.Key(27);
          } else {
            ClickMain(S, 12);
          }
        })
        .Then([&](HeadlessHost& S) {
          EXPECT_TRUE(MessageBoxShown());
          EXPECT_EQ(ReadText(230, 373, 15, 8), "Ird be a neved:");
          S.Text("Nested").Key(13);
        })
        .Then([&](HeadlessHost& S) {
          EXPECT_EQ(FileText("toplist.dat"), std::string(Case.Time) +
                                                 "\r\n1500\r\n3000\r\nNested\r\n" +
                                                 std::string(Cp("Móricka\r\nTörpicur\r\n")));
          ClickAgain(S, 2);  // "  Nem....  "
        });
    Steps.Start();
    const HeadlessResult Result = RunHeadless(H, RunProgram);
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_TRUE(Steps.Finished());
  }
}

// A field solved from the colour menu leaves its win pending in the open settings menu. A preset
// or "   Kész    " replaces that field, and the win goes with it: the next board event keeps the
// settings menu open, no time is recorded for the new field, and Esc ends the program.
TEST_F(WholeGameTest, ANewFieldDropsTheWinPendingFromTheFieldItReplaces) {
  const struct {
    const char* What;
    std::function<void(HeadlessHost&)> BuildNewField;
  } Cases[] = {
      {"Haladóknak", [](HeadlessHost& S) { ClickMain(S, 4); }},
      {"Kész",
       [](HeadlessHost& S) {
         ClickMain(S, 6);  // " Izlés szerint"
         ClickSub(S, 10);  // "   Kész    "
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    ScratchFolder Own;
    HeadlessHost H;
    H.SetTimeOfDay(424242);
    Scenario Steps(H);
    Cell Last;
    Steps.Then([&](HeadlessHost& S) { Last = FlagAllMinesButOneAndOpenTheColours(S); })
        .Then([&](HeadlessHost& S) { FlagFromTheColourMenu(S, Last); })
        .Then([&](HeadlessHost& S) {
          ASSERT_EQ(QuitAfterGame, 0) << "the old field is solved";
          Case.BuildNewField(S);
        })
        .Then([](HeadlessHost& S) {
          EXPECT_EQ(QuitAfterGame, 1);
          EXPECT_EQ(FieldUnsolved, 2);
          ClickOffBoard(S);
        })
        .Then([](HeadlessHost& S) {
          EXPECT_FALSE(MessageBoxShown()) << "the settings menu is still open";
          EXPECT_EQ(QuitAfterGame, 1);
          S.Key(27);
        });
    Steps.Start();
    const HeadlessResult Result = RunHeadless(H, RunProgram);
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_TRUE(Steps.Finished()) << "Esc ended the program";
    // The default table, made at start-up, and no time recorded in it.
    EXPECT_EQ(FileText("toplist.dat"),
              "50\r\n1500\r\n3000\r\nBajnok\r\nM\xA2ricka\r\nT\x94rpicur\r\n");
  }
}

TEST_F(WholeGameTest, BestTimesViewShowsTheTableAndPutsTheBoardBack) {
  std::vector<std::uint8_t> Before;
  Play.Then([&](HeadlessHost& H) {
        Before = Snapshot(200, 145, 611, 289);
        H.Advance(4000);
        ClickMain(H, 10);  // " A legjobb idök"
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:04");
        EXPECT_EQ(FileText("toplist.dat"), std::string("50\r\n1500\r\n3000\r\nBajnok\r\n") +
                                               std::string(Cp("Móricka\r\nTörpicur\r\n")));
        H.Advance(3000);
        H.Click(220, EntryY(117, 1));  // "TOVáBB" under the table
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:07") << "the view's events refresh the clock too";
        EXPECT_TRUE(Snapshot(200, 145, 611, 289) == Before);
        EXPECT_EQ(QuitAfterGame, 1);
        H.Key(27);  // the settings menu is still open: Esc ends the program
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, NestedMenusOpenAtTheirBoxesAndPutTheScreenBack) {
  std::vector<std::uint8_t> Before;
  // Moves onto the main-menu entry (so it is highlighted as it will be after the nested menu),
  // takes the screen under the nested box to come, and chooses the entry.
  const auto Open = [&Before](HeadlessHost& H, int Index, int X2, int Y2) {
    H.Move(EntryX(MainLeft), EntryY(MainTop, Index));
    H.Then([&Before, X2, Y2] { Before = Snapshot(SubLeft, SubTop, X2 + 1, Y2 + 1); });
    H.Press().Release();
  };
  const auto ExpectBox = [&Before](int X2, int Y2) {
    ExpectMenuBox(SubLeft, SubTop, X2, Y2, Before);
  };
  const auto ExpectRestored = [&Before](int X2, int Y2) {
    EXPECT_TRUE(Snapshot(SubLeft, SubTop, X2 + 1, Y2 + 1) == Before) << "screen not put back";
  };
  // The pointer back on the main-menu entry, which the pointer's leaving had unhighlighted.
  const auto Back = [](HeadlessHost& H, int Index) {
    H.Move(EntryX(MainLeft), EntryY(MainTop, Index));
  };
  Play.Then([&](HeadlessHost& H) { Open(H, 1, 358, 286); })
      .Then([&](HeadlessHost& H) {
        SCOPED_TRACE("help");
        ExpectBox(358, 286);
        ClickSub(H, 20);  // "TOVáBB"
        Back(H, 1);
      })
      .Then([&](HeadlessHost& H) {
        ExpectRestored(358, 286);
        Open(H, 6, 158, 178);
      })
      .Then([&](HeadlessHost& H) {
        SCOPED_TRACE("sizes with the table's texts");
        ExpectBox(158, 178);
        H.Key(27);
      })
      .Then([&](HeadlessHost& H) {
        ExpectRestored(158, 178);
        Open(H, 6, 158, 178);
      })
      .Then([&](HeadlessHost& H) {
        ClickSub(H, 1);  // the width counter rebuilds the texts: "   010" is 6 characters
        H.Key(27);
        Back(H, 6);
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(FieldWidth(), 9);
        ExpectRestored(158, 178);
        Open(H, 6, 150, 178);
      })
      .Then([&](HeadlessHost& H) {
        SCOPED_TRACE("sizes with the rebuilt texts");
        ExpectBox(150, 178);
        H.Key(27);
      })
      .Then([&](HeadlessHost& H) {
        ExpectRestored(150, 178);
        Open(H, 8, 134, 94);
      })
      .Then([&](HeadlessHost& H) {
        SCOPED_TRACE("colours");
        ExpectBox(134, 94);
        H.Key(27);
      })
      .Then([&](HeadlessHost& H) {
        ExpectRestored(134, 94);
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, ClickBesideTheHelpWindowChoosesTheFourthScheme) {
  std::vector<std::uint8_t> Before;
  Play.Then([&](HeadlessHost& H) {
        H.Move(EntryX(MainLeft), EntryY(MainTop, 1));
        H.Then([&Before] { Before = Snapshot(SubLeft, SubTop, 359, 287); });
        H.Press().Release();
      })
      .Then([](HeadlessHost& H) {
        H.Click(500, 400);
        H.Move(EntryX(MainLeft), EntryY(MainTop, 1));  // highlighted again, as when it opened
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(SchemeColour, 3);
        EXPECT_EQ(FrameBackground(), 3);
        EXPECT_EQ(ColourMenu[3].Checked, 0);
        EXPECT_EQ(ColourMenu[4].Checked, 1);
        EXPECT_EQ(ReadText(500, 16, 8, 15), "00:00:00");
        // The help window closed and put back what it covered, board cells in the old green.
        EXPECT_TRUE(Snapshot(SubLeft, SubTop, 359, 287) == Before);
        EXPECT_EQ(PixelAt(15 * 1 + 190, 15 * 2 + 28), 2);
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, ClickBesideTheSizeMenuKeepsTheCountersAndRestartsTheClock) {
  Grid Mines;
  Play.Then([&](HeadlessHost& H) {
        Mines = CopyMines();
        H.Advance(30000);
        ClickMain(H, 6);  // " Izlés szerint"
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:30");
        ClickSub(H, 4);  // "Magasság:  " twice: 8 -> 10
        ClickSub(H, 4);
        H.Advance(10000);
        ClickOffBoard(H);
      })
      .Then([&](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:40") << "the closing event read the clock";
        EXPECT_EQ(FieldHeight(), 10);
        EXPECT_EQ(MineCount(), 10);
        // No field was built and the old one stays on the board with its counter and mark.
        EXPECT_TRUE(CopyMines() == Mines);
        EXPECT_EQ(FlagsLeft, 10);
        EXPECT_EQ(MainMenu[3].Checked, 1);
        EXPECT_EQ(MainMenu[6].Checked, 0);
        H.Advance(3000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:03");
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, ClockShowsTheElapsedTimeAtEachEventAndRestartsWithANewField) {
  Play.Then([](HeadlessHost& H) {
        H.Advance(7000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:07");
        H.Advance(65000);
        ClickOffBoard(H, 2);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:01:12");
        // A move and a key that the menu ignores reach no handler: the display stands still.
        H.Advance(5000).Move(610, 460).Key('q');
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:01:12");
        H.Key('\t').Key('\t');
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:01:17");
        ClickMain(H, 8);  // " Színek"
        ClickSub(H, 2);   // " Lila    "
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ReadText(500, 16, 8, 15), "00:00:00") << "drawn by the recolouring";
        H.Advance(3000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:01:20") << "a colour change does not reset the clock";
        H.Advance(1000);
        ClickMain(H, 4);  // " Haladóknak"
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(FieldWidth(), 16);
        EXPECT_EQ(ReadText(500, 16, 8, 15), "00:00:00");
        H.Advance(4000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:04");
        H.Advance(1000);
        ClickMain(H, 6);  // " Izlés szerint"
        ClickSub(H, 10);  // "   Kész    "
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(MainMenu[6].Checked, 1);
        EXPECT_EQ(ReadText(500, 16, 8, 15), "00:00:00");
        H.Advance(2000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:02");
        H.Advance(1000);
        ClickMain(H, 6);
        H.Advance(9000).Key(27);  // Esc in the size menu
        H.Advance(2000);
        ClickOffBoard(H);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(ClockText(), "0:00:02") << "closing the size menu restarted the clock";
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

TEST_F(WholeGameTest, GameLoopBuildsAOneByOneFieldWithTenMinesSetByTheCounters) {
  Play.Then([](HeadlessHost& H) {
        // Nine mines and one safe cell flagged: no flags left, yet not solved. Cell (1, 1) is
        // among the flagged ones if it holds a mine, so the 1 x 1 field will count as solved.
        std::vector<Cell> Mines = MineCells();
        if (Mines.front().Col == 1 && Mines.front().Row == 1)
          std::swap(Mines.front(), Mines.back());
        Mines.front() = SafeCell();
        for (const Cell& C : Mines) H.Click(CellX(C.Col), CellY(C.Row), 2);
        ClickMain(H, 6);  // " Izlés szerint"
        H.Move(EntryX(SubLeft), EntryY(SubTop, 1));
        for (int Step = 0; Step < 22; ++Step) H.Key(13);  // width 8 -> 29 -> 1
        H.Move(EntryX(SubLeft), EntryY(SubTop, 4));
        for (int Step = 0; Step < 22; ++Step) H.Key(13);  // height 8 -> 29 -> 1
        H.Key(27);
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(FlagsLeft, 0);
        EXPECT_EQ(QuitAfterGame, 1);
        EXPECT_EQ(FieldWidth(), 1);
        EXPECT_EQ(FieldHeight(), 1);
        EXPECT_EQ(MineCount(), 10);
        // With the focus on the board any key but Tab runs the solved test, over the 1 x 1 field.
        H.Advance(60000).Key('\t').Key('e');
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 0);
        H.Key(27);  // Esc in the again question: the next game, built from the digits as they are
      })
      .Then([](HeadlessHost& H) {
        EXPECT_EQ(QuitAfterGame, 1);
        EXPECT_EQ(FieldWidth(), 1);
        EXPECT_EQ(MineCount(), 10);
        EXPECT_EQ(MineGrid[1][1], CellMine) << "as many mines as there are cells";
        EXPECT_EQ(MineGrid[2][1], 0);
        EXPECT_EQ(FlagsLeft, 10);
        EXPECT_EQ(ViewGrid[1][1], CellCovered);
        // Unlike a preset or "Kész", the game loop keeps the level mark and the size texts.
        EXPECT_EQ(MainMenu[3].Checked, 1);
        EXPECT_EQ(MainMenu[6].Checked, 0);
        EXPECT_EQ(SizeMenu[2].Text, "    01");
        EXPECT_EQ(SizeMenu[8].Text, "   010");
        H.Key(27);
      });
  ExpectCleanEnd(Run());
}

}  // namespace
