// The pop-up menu engine on the headless host: the box as drawn, the hit bands, when the handler
// is called and with what, the keyboard moves, and the screen put back on closing.
#include "menu/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/mouse.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/mousedriver.h"

namespace {

struct HandlerCall {
  int Code;
  int Buttons;
  int X;
  int Y;
  char Key;
  bool PointerVisible;
  int Colour;        // the drawing colour on entry
  int TitlePixels6;  // settings title pixels in colour 6 and 8 while the handler runs
  int TitlePixels8;
};

std::vector<HandlerCall> Calls;
int KeepOpenCalls = 0;       // this many calls clear Done; later ones leave it set
bool HideInHandler = false;  // the handler hides the pointer and does not show it again
bool ProbeJustify = false;   // the handler draws a full block at (400, 400)
bool NestColoursOnCode8 = false;

int Pixel(int X, int Y) {
  return FramePixels()[static_cast<std::size_t>(Y * ScreenWidth + X)];
}

int CountColour(int X1, int Y1, int X2, int Y2, int Colour) {
  int Count = 0;
  for (int Y = Y1; Y <= Y2; ++Y) {
    for (int X = X1; X <= X2; ++X) Count += Pixel(X, Y) == Colour ? 1 : 0;
  }
  return Count;
}

// "Beállitások" is 11 characters centred on x 104 of the settings menu: x 60..147, y 18..25.
int SettingsTitleColour() {
  const int In6 = CountColour(60, 18, 147, 25, 6);
  const int In8 = CountColour(60, 18, 147, 25, 8);
  if (In6 > 0 && In8 == 0) return 6;
  if (In8 > 0 && In6 == 0) return 8;
  return -1;
}

// The entries whose bar is yellow; the bar's top row never carries text.
std::vector<int> LitEntries(int Left, int Top, int Count) {
  std::vector<int> Lit;
  for (int I = 1; I <= Count; ++I) {
    if (Pixel(Left + 3, Top + 12 * I + 4) == 14) Lit.push_back(I);
  }
  return Lit;
}

std::vector<int> SettingsLit() {
  return LitEntries(30, 15, 12);
}

void Record(std::uint8_t& Done, std::int16_t Code, std::int16_t Buttons, std::int16_t X,
            std::int16_t Y, char Key) {
  Calls.push_back({Code, Buttons, X, Y, Key, MouseDriver().Visible(), GetColor(),
                   CountColour(60, 18, 147, 25, 6), CountColour(60, 18, 147, 25, 8)});
  if (ProbeJustify) {
    SetColor(15);
    OutTextXY(400, 400, "\xDB");
  }
  if (NestColoursOnCode8 && Code == 8) {
    MouseShow();
    RunMenu(50, 30, Cp("Szín"), &ColourMenu[1], 4, Record);
    // A change the outer menu's redraw has to show once the nested menu is gone.
    MainMenu[8].Checked = 1;
  }
  if (HideInHandler) MouseHide();
  if (static_cast<int>(Calls.size()) <= KeepOpenCalls) Done = 0;
}

class MenuEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreMenuTables();
    Calls.clear();
    KeepOpenCalls = 0;
    HideInHandler = false;
    ProbeJustify = false;
    NestColoursOnCode8 = false;
  }
  void TearDown() override { RestoreMenuTables(); }
};

void StartGraphics() {
  int Driver = Detect;
  int Mode = 0;
  InitGraph(Driver, Mode, "");
}

// The settings menu as the game opens it, with the pointer first put at (StartX, StartY).
HeadlessResult RunSettings(HeadlessHost& H, int StartX = 630, int StartY = 470) {
  return RunHeadless(H, [=] {
    StartGraphics();
    MouseMoveTo(static_cast<std::int16_t>(StartX), static_cast<std::int16_t>(StartY));
    MouseShow();
    RunMenu(30, 15, Cp("Beállitások"), &MainMenu[1], 12, Record);
    return 0;
  });
}

TEST_F(MenuEngine, SettingsMenuOpensWithBoxFramesTitleRuleAndEntries) {
  HeadlessHost H;
  bool Checked = false;
  H.Then([&] {
    Checked = true;
    // Outer frame on the box's edge pixels: white top and left, dark grey right and bottom;
    // the top-right and bottom-left corners take the dark grey.
    EXPECT_EQ(Pixel(30, 15), 15);
    EXPECT_EQ(Pixel(100, 15), 15);
    EXPECT_EQ(Pixel(30, 100), 15);
    EXPECT_EQ(Pixel(178, 15), 8);
    EXPECT_EQ(Pixel(178, 100), 8);
    EXPECT_EQ(Pixel(100, 175), 8);
    EXPECT_EQ(Pixel(30, 175), 8);
    EXPECT_EQ(Pixel(178, 175), 8);
    // Inner frame one pixel further in.
    EXPECT_EQ(Pixel(31, 16), 15);
    EXPECT_EQ(Pixel(176, 16), 15);
    EXPECT_EQ(Pixel(177, 16), 8);
    EXPECT_EQ(Pixel(31, 174), 8);
    EXPECT_EQ(Pixel(177, 174), 8);
    EXPECT_EQ(Pixel(32, 17), 7);
    // Nothing outside the box.
    EXPECT_EQ(Pixel(29, 15), 0);
    EXPECT_EQ(Pixel(30, 14), 0);
    EXPECT_EQ(Pixel(179, 175), 0);
    EXPECT_EQ(Pixel(178, 176), 0);
    // The title in brown, the rule under it dark grey over white from x 32 to 176.
    EXPECT_EQ(SettingsTitleColour(), 6);
    EXPECT_EQ(CountColour(60, 18, 147, 25, 6) + CountColour(60, 18, 147, 25, 7), 88 * 8);
    EXPECT_EQ(Pixel(32, 27), 8);
    EXPECT_EQ(Pixel(176, 27), 8);
    EXPECT_EQ(Pixel(32, 28), 15);
    EXPECT_EQ(Pixel(176, 28), 15);
    // Entry 1's bar (32, 31)-(175, 40) is light grey with blue text; two background rows part
    // it from entry 2's bar, whose separator text is dark grey.
    EXPECT_EQ(Pixel(32, 31), 7);
    EXPECT_EQ(Pixel(175, 40), 7);
    EXPECT_GT(CountColour(40, 32, 151, 39, 1), 0);
    EXPECT_EQ(CountColour(32, 31, 175, 40, 8), 0);
    EXPECT_EQ(CountColour(32, 41, 175, 42, 7), 2 * 144);
    EXPECT_GT(CountColour(40, 44, 175, 51, 8), 0);
    EXPECT_EQ(CountColour(32, 43, 175, 52, 1), 0);
    // The check mark before " Kezdöknek" (entry 3), in the text colour; none before entry 4.
    EXPECT_GT(CountColour(32, 56, 39, 63, 1), 0);
    EXPECT_EQ(CountColour(32, 68, 39, 75, 1), 0);
    EXPECT_TRUE(SettingsLit().empty());
    EXPECT_TRUE(MouseDriver().Visible());
  });
  EXPECT_TRUE(RunSettings(H).ScriptRanOut);
  EXPECT_TRUE(Checked);
}

TEST_F(MenuEngine, BoxOfEveryMenuAsOpenedByTheGame) {
  struct Case {
    const char* Name;
    int Left, Top;
    std::string Title;
    MenuEntry* Entries;
    int Count;
    int Right, Bottom;
    int TitleX;  // left edge of the centred title
  };
  const Case Cases[] = {
      {"settings", 30, 15, Cp("Beállitások"), &MainMenu[1], 12, 178, 175, 60},
      {"help", 50, 30, Cp("Kezelési utmutató"), &HelpMenu[1], 20, 358, 286, 136},
      {"size", 50, 30, Cp("Méretek"), &SizeMenu[1], 11, 158, 178, 76},
      {"colours", 50, 30, Cp("Szín"), &ColourMenu[1], 4, 134, 94, 76},
      {"continue", 200, 117, "", &ContinueMenu[1], 1, 612, 145, 406},
      {"again", 370, 298, Cp("   Újra ?  "), &AgainMenu[1], 2, 470, 338, 376},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    HeadlessHost H;
    H.Then([&] {
      EXPECT_EQ(Pixel(C.Left, C.Top), 15);
      EXPECT_EQ(Pixel(C.Right, C.Top), 8);
      EXPECT_EQ(Pixel(C.Right, C.Bottom), 8);
      EXPECT_EQ(Pixel(C.Left + 2, C.Bottom - 2), 7);
      EXPECT_EQ(Pixel(C.Right + 1, C.Bottom), 0);
      EXPECT_EQ(Pixel(C.Right, C.Bottom + 1), 0);
      EXPECT_EQ(Pixel(C.Left - 1, C.Top), 0);
      // The title band between the frames and the rule holds brown exactly where the font
      // puts the title's text with its left edge at TitleX: a reference copy is drawn at y 400,
      // below every box.
      const auto Shot = FramePixels();
      SetTextJustify(LeftText, TopText);
      SetColor(6);
      OutTextXY(C.TitleX, 400, C.Title);
      int Reference = 0;
      int Wrong = 0;
      for (int Y = C.Top + 2; Y <= C.Top + 11; ++Y) {
        for (int X = C.Left + 2; X <= C.Right - 2; ++X) {
          const int Dy = Y - (C.Top + 3);
          const bool Want = Dy >= 0 && Dy < 8 && Pixel(X, 400 + Dy) == 6;
          const bool Got = Shot[static_cast<std::size_t>(Y * ScreenWidth + X)] == 6;
          Reference += Want ? 1 : 0;
          Wrong += Want != Got ? 1 : 0;
        }
      }
      EXPECT_EQ(Wrong, 0);
      EXPECT_EQ(Reference > 0, !C.Title.empty());
    });
    RunHeadless(H, [&] {
      StartGraphics();
      MouseMoveTo(639, 479);
      MouseShow();
      RunMenu(static_cast<std::int16_t>(C.Left), static_cast<std::int16_t>(C.Top), C.Title,
              C.Entries, static_cast<std::int16_t>(C.Count), Record);
      return 0;
    });
    EXPECT_EQ(H.StepsLeft(), 0u);
  }
}

// The longest text is taken anew at every opening: once the size values are written as six
// characters, the size box is 11 characters wide, (50, 30) to (150, 178).
TEST_F(MenuEngine, SizeBoxNarrowsOnceTheValueTextsAreSixCharacters) {
  SizeMenu[2].Text = "  12  ";
  SizeMenu[5].Text = "  09  ";
  SizeMenu[8].Text = " 020  ";
  HeadlessHost H;
  H.Then([] {
    EXPECT_EQ(Pixel(150, 30), 8);
    EXPECT_EQ(Pixel(150, 178), 8);
    EXPECT_EQ(Pixel(149, 100), 8);
    EXPECT_EQ(Pixel(151, 100), 0);
    EXPECT_EQ(Pixel(158, 100), 0);
  });
  RunHeadless(H, [] {
    StartGraphics();
    MouseMoveTo(639, 479);
    MouseShow();
    RunMenu(50, 30, Cp("Méretek"), &SizeMenu[1], 11, Record);
    return 0;
  });
  EXPECT_EQ(H.StepsLeft(), 0u);
}

TEST_F(MenuEngine, EmptyTitleDrawsNothingAboveTheRule) {
  HeadlessHost H;
  H.Then([] {
    EXPECT_EQ(CountColour(202, 119, 610, 128, 7), 409 * 10);
    EXPECT_EQ(Pixel(202, 129), 8);
    EXPECT_EQ(Pixel(202, 130), 15);
  });
  RunHeadless(H, [] {
    StartGraphics();
    MouseMoveTo(639, 479);
    MouseShow();
    RunMenu(200, 117, "", &ContinueMenu[1], 1, Record);
    return 0;
  });
  EXPECT_EQ(H.StepsLeft(), 0u);
}

// Hit bands in menu-relative coordinates: rows 12i..12i+11 are entry i, inside 5 <= x <= 141
// and 13 <= y <= 154 for the settings menu (M = 17, N = 12).
TEST_F(MenuEngine, PointerHighlightsTheEntryOfItsHitBand) {
  struct Case {
    int X, Y;
    std::vector<int> Lit;
  };
  const Case Cases[] = {
      {20, 12, {}},  {20, 13, {1}}, {20, 23, {1}}, {20, 24, {2}},  {20, 100, {8}}, {20, 154, {12}},
      {20, 155, {}}, {4, 50, {}},   {5, 50, {4}},  {141, 50, {4}}, {142, 50, {}},  {-10, 50, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("x " + std::to_string(C.X) + " y " + std::to_string(C.Y));
    HeadlessHost H;
    H.Move(30 + C.X, 15 + C.Y).Then([&] { EXPECT_EQ(SettingsLit(), C.Lit); });
    RunSettings(H);
    EXPECT_EQ(H.StepsLeft(), 0u);
  }
}

TEST_F(MenuEngine, HighlightFollowsThePointerAndLeavesWithIt) {
  HeadlessHost H;
  H.Move(50, 15 + 40)
      .Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{3}); })
      .Move(50, 15 + 64)
      .Then([] {
        EXPECT_EQ(SettingsLit(), std::vector<int>{5});
        // The yellow bar runs from x 32 to 175 and y 79 to 88.
        EXPECT_EQ(Pixel(32, 79), 14);
        EXPECT_EQ(Pixel(175, 88), 14);
        EXPECT_EQ(Pixel(176, 79), 7);
        EXPECT_EQ(Pixel(32, 89), 7);
        EXPECT_EQ(Pixel(32, 78), 7);
      })
      .Move(300, 300)
      .Then([] { EXPECT_TRUE(SettingsLit().empty()); });
  RunSettings(H);
  EXPECT_EQ(H.StepsLeft(), 0u);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MenuEngine, ClickWithNothingHighlightedDeliversEntryZero) {
  for (const int Buttons : {1, 2}) {
    SCOPED_TRACE(Buttons);
    Calls.clear();
    HeadlessHost H;
    H.Click(300, 200, Buttons);
    const HeadlessResult Result = RunSettings(H);
    EXPECT_FALSE(Result.ScriptRanOut);  // the handler left Done set: the menu closed
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, -1);
    EXPECT_EQ(Calls[0].Buttons, Buttons);
    EXPECT_EQ(Calls[0].X, 270);
    EXPECT_EQ(Calls[0].Y, 185);
    EXPECT_EQ(Calls[0].Key, 'q');
  }
}

TEST_F(MenuEngine, OutsideCodesOfTheOtherMenus) {
  struct Case {
    const char* Name;
    MenuEntry* Entries;
    int Count;
    int Code;
  };
  const Case Cases[] = {{"size", &SizeMenu[1], 11, 12},
                        {"colours", &ColourMenu[1], 4, 0},
                        {"help", &HelpMenu[1], 20, 27},
                        {"continue", &ContinueMenu[1], 1, 47},
                        {"again", &AgainMenu[1], 2, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    HeadlessHost H;
    H.Click(620, 460);
    RunHeadless(H, [&] {
      StartGraphics();
      MouseShow();
      RunMenu(50, 30, "", C.Entries, static_cast<std::int16_t>(C.Count), Record);
      return 0;
    });
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, C.Code);
  }
}

TEST_F(MenuEngine, HeldButtonGivesOneCallAfterRelease) {
  KeepOpenCalls = 100;
  HeadlessHost H;
  H.Move(50, 15 + 100)
      .Press()
      .Idle()
      .Idle()
      .Then([] { EXPECT_TRUE(Calls.empty()); })
      .Release()
      .Then([] { EXPECT_EQ(Calls.size(), 1u); })
      .Idle()
      .Idle()
      .Then([] { EXPECT_EQ(Calls.size(), 1u); });
  RunSettings(H);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Code, 8);
  EXPECT_EQ(Calls[0].Buttons, 1);
}

// Only the button words 1 and 2 act: both buttons (3), the middle button (4) and the middle
// with the left (5) do nothing, outside the entries or over one that can be chosen.
TEST_F(MenuEngine, OtherButtonWordsDoNothing) {
  HeadlessHost H;
  for (const int Word : {3, 4, 5}) {
    H.Move(300, 200).Press(Word).Release().Move(50, 15 + 100).Press(Word).Release();
  }
  EXPECT_TRUE(RunSettings(H).ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
}

// Enter and Esc count only as plain keys: an extended key with the second code 13 or 27
// (Alt+] comes as an extended 27) neither chooses the highlighted entry nor closes the menu.
TEST_F(MenuEngine, ExtendedCodesThirteenAndTwentySevenAreNotEnterAndEsc) {
  HeadlessHost H;
  H.Move(50, 15 + 50).ExtendedKey(13).ExtendedKey(27).Idle().Then([] {
    EXPECT_EQ(SettingsLit(), std::vector<int>{4});
  });
  EXPECT_TRUE(RunSettings(H).ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MenuEngine, SeparatorsAndNothingHighlightedTakeNoEnterOrClick) {
  HeadlessHost H;
  H.Key(13)               // nothing highlighted
      .Move(50, 15 + 26)  // over the separator, entry 2
      .Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{2}); })
      .Key(13)
      .Press()
      .Release()
      .Press(2)
      .Release()
      .Key(' ')
      .Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{2}); });
  EXPECT_TRUE(RunSettings(H).ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MenuEngine, ButtonKeysWithNothingHighlighted) {
  struct Case {
    unsigned char Code;
    bool Extended;
    int Buttons;
    char Key;
  };
  const Case Cases[] = {
      {' ', false, 1, ' '},   {9, false, 1, 9},
      {'e', false, 1, 'e'},   {'x', false, 1, 'x'},
      {'s', false, 1, 's'},   {'d', false, 1, 'd'},
      {'E', false, 1, 'E'},   {'X', false, 1, 'X'},
      {'S', false, 1, 'S'},   {'D', false, 1, 'D'},
      {'\\', false, 2, '\\'}, {ScanCode::Del, true, 1, 'S'},  // Del's second code is 'S'
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Code));
    Calls.clear();
    HeadlessHost H;
    if (C.Extended) {
      H.ExtendedKey(C.Code);
    } else {
      H.Key(C.Code);
    }
    RunSettings(H, 300, 200);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, -1);
    EXPECT_EQ(Calls[0].Buttons, C.Buttons);
    EXPECT_EQ(Calls[0].Key, C.Key);
    EXPECT_EQ(Calls[0].X, 270);
    EXPECT_EQ(Calls[0].Y, 185);
  }
}

TEST_F(MenuEngine, OtherKeysCallNothing) {
  HeadlessHost H;
  H.Key('a').Key('q').ExtendedKey(ScanCode::F1).ExtendedKey(ScanCode::Left).Key('H').Key('P');
  EXPECT_TRUE(RunSettings(H, 300, 200).ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(SettingsLit().empty());
}

TEST_F(MenuEngine, ButtonKeyOnAHighlightedEntryChoosesIt) {
  HeadlessHost H;
  H.Move(50, 15 + 50).Key('\\');
  RunSettings(H);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Code, 4);
  EXPECT_EQ(Calls[0].Buttons, 2);
  EXPECT_EQ(Calls[0].Key, '\\');
  EXPECT_EQ(Calls[0].X, 20);
  EXPECT_EQ(Calls[0].Y, 50);
}

// Up and Down with the pointer resting far off, then Enter: the code chosen shows where the
// highlight came to rest.
TEST_F(MenuEngine, UpAndDownWrapAndSkipEntriesThatCannotBeChosen) {
  constexpr char U = 'U';
  constexpr char D = 'D';
  struct Case {
    const char* Name;
    int Left, Top;
    MenuEntry* Entries;
    int Count;
    std::string Moves;
    int Code;
  };
  const Case Cases[] = {
      {"settings down", 30, 15, &MainMenu[1], 12, {D}, 1},
      {"settings up", 30, 15, &MainMenu[1], 12, {U}, 12},
      {"settings down skips 2", 30, 15, &MainMenu[1], 12, {D, D}, 3},
      {"settings up skips 11", 30, 15, &MainMenu[1], 12, {U, U}, 10},
      {"settings down skips 7", 30, 15, &MainMenu[1], 12, {D, D, D, D, D, D}, 8},
      {"settings down wraps", 30, 15, &MainMenu[1], 12, {U, D}, 1},
      {"settings up wraps", 30, 15, &MainMenu[1], 12, {D, U}, 12},
      {"size up skips the last separator", 50, 30, &SizeMenu[1], 11, {U}, 22},
      {"size down wraps past it", 50, 30, &SizeMenu[1], 11, {U, D}, 13},
      {"help down", 50, 30, &HelpMenu[1], 20, {D}, 47},
      {"help up", 50, 30, &HelpMenu[1], 20, {U}, 47},
      {"help wraps to itself", 50, 30, &HelpMenu[1], 20, {D, D, U}, 47},
      {"continue", 200, 117, &ContinueMenu[1], 1, {U, D, D}, 48},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    HeadlessHost H;
    for (const char Move : C.Moves) H.ExtendedKey(Move == U ? ScanCode::Up : ScanCode::Down);
    H.Key(13);
    RunHeadless(H, [&] {
      StartGraphics();
      MouseMoveTo(639, 479);
      MouseShow();
      RunMenu(static_cast<std::int16_t>(C.Left), static_cast<std::int16_t>(C.Top), "", C.Entries,
              static_cast<std::int16_t>(C.Count), Record);
      return 0;
    });
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, C.Code);
    EXPECT_EQ(Calls[0].Buttons, 0);  // Enter passes the mouse's own button word
    EXPECT_EQ(Calls[0].Key, 13);
  }
}

// A table in which nothing can be chosen is never opened by the game; the keyboard moves then
// leave the highlight alone instead of searching past the table's ends.
TEST_F(MenuEngine, UpAndDownInATableWithoutASelectableEntryStayPut) {
  std::array<MenuEntry, 3> Lines = {{{"", 0, 0, 7}, {"line one", 0, 0, 1}, {"line two", 0, 0, 2}}};
  HeadlessHost H;
  H.ExtendedKey(ScanCode::Up)
      .ExtendedKey(ScanCode::Down)
      .Move(100 + 20, 100 + 26)
      .ExtendedKey(ScanCode::Down)
      .ExtendedKey(ScanCode::Up)
      .Then([] { EXPECT_EQ(LitEntries(100, 100, 2), std::vector<int>{2}); })
      .Key(27);
  const HeadlessResult Result = RunHeadless(H, [&] {
    StartGraphics();
    MouseMoveTo(639, 479);
    MouseShow();
    RunMenu(100, 100, "", &Lines[1], 2, Record);
    return 0;
  });
  EXPECT_FALSE(Result.ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(MenuEngine, KeysMoveOnFromAPointerHighlightOnASeparator) {
  for (const auto& [Scan, Code] : {std::pair{ScanCode::Down, 3}, std::pair{ScanCode::Up, 1}}) {
    SCOPED_TRACE(Code);
    Calls.clear();
    HeadlessHost H;
    H.ExtendedKey(Scan).Key(13);
    RunSettings(H, 50, 15 + 26);  // over entry 2, a separator, from the first pass on
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, Code);
  }
}

TEST_F(MenuEngine, KeyHighlightLastsUntilThePointerMoves) {
  // A click without moving chooses the entry the keyboard highlighted, far outside the box.
  {
    HeadlessHost H;
    H.ExtendedKey(ScanCode::Down)
        .Idle()
        .Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{1}); })
        .Press()
        .Release();
    RunSettings(H);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, 1);
    EXPECT_EQ(Calls[0].X, 600);
    EXPECT_EQ(Calls[0].Y, 455);
  }
  // Once the pointer moves, the highlight goes and the click is a board event again.
  {
    Calls.clear();
    HeadlessHost H;
    H.ExtendedKey(ScanCode::Down)
        .Move(631, 470)
        .Then([] { EXPECT_TRUE(SettingsLit().empty()); })
        .Press()
        .Release();
    RunSettings(H);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, -1);
  }
  // With the pointer resting over entry 4, Down goes on to 5 and stays there.
  {
    Calls.clear();
    HeadlessHost H;
    H.ExtendedKey(ScanCode::Down)
        .Idle()
        .Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{5}); })
        .Key(13);
    RunSettings(H, 50, 15 + 50);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, 5);
  }
}

TEST_F(MenuEngine, FirstPassCountsAsAMoveUnlessTheMenuIsAtTheOrigin) {
  {
    HeadlessHost H;
    H.Then([] { EXPECT_EQ(SettingsLit(), std::vector<int>{3}); }).Press().Release();
    RunSettings(H, 50, 15 + 37);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, 3);
  }
  // At (0, 0) the screen position equals the menu-relative one, so the resting pointer over
  // entry 3 highlights nothing and a click is an outside action.
  {
    Calls.clear();
    HeadlessHost H;
    H.Then([] { EXPECT_TRUE(LitEntries(0, 0, 12).empty()); }).Press().Release();
    RunHeadless(H, [] {
      StartGraphics();
      MouseMoveTo(20, 37);
      MouseShow();
      RunMenu(0, 0, "", &MainMenu[1], 12, Record);
      return 0;
    });
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Code, -1);
  }
}

TEST_F(MenuEngine, EscClosesWithoutACallAndRestoresTheScreen) {
  HeadlessHost H;
  H.Move(50, 15 + 50).Key(27);
  bool Same = false;
  int CounterAfter = 0;
  bool LeftJustified = false;
  const HeadlessResult Result = RunHeadless(H, [&] {
    StartGraphics();
    // Something under the box worth putting back: stripes of every colour and a diagonal.
    for (int I = 0; I < 16; ++I) {
      SetFillStyle(SolidFill, I);
      Bar(I * 13, 0, I * 13 + 12, 200);
    }
    SetColor(14);
    Line(0, 0, 200, 190);
    const auto Before = FramePixels();
    MouseShow();
    RunMenu(30, 15, Cp("Beállitások"), &MainMenu[1], 12, Record);
    Same = FramePixels() == Before;
    CounterAfter = MouseDriver().Counter;
    // Left and top justification: a full block drawn at x 400 starts at 400.
    SetColor(15);
    OutTextXY(400, 420, "\xDB");
    LeftJustified = Pixel(399, 420) == 0 && Pixel(400, 420) == 15 && Pixel(407, 427) == 15;
    return 0;
  });
  EXPECT_FALSE(Result.ScriptRanOut);
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Same);
  EXPECT_EQ(CounterAfter, -1);  // hidden: one hide more than shows
  EXPECT_TRUE(LeftJustified);
}

TEST_F(MenuEngine, ClosingAfterAHandlerCallRestoresTheScreen) {
  HeadlessHost H;
  H.Move(50, 15 + 50).Key(13);
  bool Same = false;
  RunHeadless(H, [&] {
    StartGraphics();
    SetFillStyle(SolidFill, 2);
    Bar(0, 0, 639, 479);
    const auto Before = FramePixels();
    MouseShow();
    RunMenu(30, 15, Cp("Beállitások"), &MainMenu[1], 12, Record);
    Same = FramePixels() == Before;
    return 0;
  });
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Code, 4);
  EXPECT_TRUE(Same);
}

TEST_F(MenuEngine, HandlerSeesDimmedTitleVisiblePointerAndCentredText) {
  ProbeJustify = true;
  HeadlessHost H;
  H.Click(300, 200);
  RunSettings(H);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_GT(Calls[0].TitlePixels8, 0);
  EXPECT_EQ(Calls[0].TitlePixels6, 0);
  EXPECT_TRUE(Calls[0].PointerVisible);
  EXPECT_EQ(Calls[0].Colour, 8);
  // The block drawn at x 400 was centred: it covers 396..403.
  EXPECT_EQ(Pixel(396, 400), 15);
  EXPECT_EQ(Pixel(403, 407), 15);
  EXPECT_EQ(Pixel(404, 400), 0);
}

TEST_F(MenuEngine, HandlerThatClearsDoneKeepsTheMenuOpenWithTheEntryHighlighted) {
  KeepOpenCalls = 1;
  HideInHandler = true;  // the engine shows the pointer again whatever the handler left
  HeadlessHost H;
  H.Move(50, 15 + 64)
      .Key(13)
      .Idle()
      .Then([] {
        EXPECT_EQ(Calls.size(), 1u);
        EXPECT_EQ(SettingsLit(), std::vector<int>{5});
        EXPECT_EQ(SettingsTitleColour(), 6);
        EXPECT_TRUE(MouseDriver().Visible());
      })
      .Key(13);
  const HeadlessResult Result = RunSettings(H);
  EXPECT_FALSE(Result.ScriptRanOut);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].Code, 5);
}

TEST_F(MenuEngine, HeldEnterGivesOneCallPerRepeatedKey) {
  KeepOpenCalls = 100;
  HeadlessHost H;
  H.Move(50, 15 + 14).Text("\r\r\r\r").Idle().Then([] { EXPECT_EQ(Calls.size(), 4u); });
  RunSettings(H);
  ASSERT_EQ(Calls.size(), 4u);
  for (const HandlerCall& Call : Calls) {
    EXPECT_EQ(Call.Code, 1);
    EXPECT_EQ(Call.Key, 13);
  }
}

TEST_F(MenuEngine, HandlerRewritingTheTableIsRedrawn) {
  // The colour menu's handler moves the check mark; the redraw after the call shows it.
  HeadlessHost H;
  H.Move(50 + 20, 30 + 14).Press().Release().Idle().Then([] {
    // Check marks at (52, 47) for entry 1 and (52, 71) for entry 3.
    EXPECT_GT(CountColour(52, 47, 59, 54, 1), 0);
    EXPECT_EQ(CountColour(52, 71, 59, 78, 1), 0);
  });
  RunHeadless(H, [] {
    StartGraphics();
    MouseShow();
    RunMenu(
        50, 30, Cp("Szín"), &ColourMenu[1], 4,
        [](std::uint8_t& Done, std::int16_t Code, std::int16_t, std::int16_t, std::int16_t, char) {
          for (int I = 1; I <= 4; ++I) ColourMenu[static_cast<std::size_t>(I)].Checked = 0;
          ColourMenu[static_cast<std::size_t>(Code - 23)].Checked = 1;
          Done = 0;
        });
    return 0;
  });
  EXPECT_EQ(H.StepsLeft(), 0u);
  EXPECT_EQ(ColourMenu[1].Checked, 1);
}

TEST_F(MenuEngine, NestedMenusPutBackWhatEachCovered) {
  NestColoursOnCode8 = true;
  KeepOpenCalls = 100;
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> Outer{};
  bool OuterSame = false;
  bool AllSame = false;
  HeadlessHost H;
  H.Move(50, 15 + 100)
      .Then([&] {
        EXPECT_EQ(SettingsLit(), std::vector<int>{8});
        Outer = FramePixels();
      })
      .Press()
      .Release()
      .Then([] {
        // The colour menu (50, 30)-(134, 94) over the settings menu, whose title is dimmed.
        EXPECT_EQ(Pixel(50, 30), 15);
        EXPECT_EQ(Pixel(134, 94), 8);
        EXPECT_EQ(SettingsTitleColour(), 8);
      })
      .Key(27)
      .Idle()
      .Then([&] {
        // The outer menu is drawn again from its own table: entry 8 now carries a check mark
        // at (32, 116), and nothing else differs from the picture before the nested menu.
        EXPECT_GT(CountColour(32, 116, 39, 123, 1), 0);
        EXPECT_EQ(SettingsLit(), std::vector<int>{8});
        EXPECT_EQ(SettingsTitleColour(), 6);
        MainMenu[8].Checked = 0;
        DrawMenuEntry(8, 1);
        OuterSame = FramePixels() == Outer;
      })
      .Key(27);
  RunHeadless(H, [&] {
    StartGraphics();
    SetFillStyle(SolidFill, 3);
    Bar(100, 100, 400, 300);
    const auto Before = FramePixels();
    MouseShow();
    RunMenu(30, 15, Cp("Beállitások"), &MainMenu[1], 12, Record);
    AllSame = FramePixels() == Before;
    return 0;
  });
  EXPECT_EQ(H.StepsLeft(), 0u);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Code, 8);
  EXPECT_TRUE(OuterSame);
  EXPECT_TRUE(AllSame);
}

TEST_F(MenuEngine, DrawMenuEntryOutsideTheOpenMenuDoesNothing) {
  HeadlessHost H;
  H.Then([] {
     const auto Before = FramePixels();
     DrawMenuEntry(0, 1);
     DrawMenuEntry(13, 1);
     DrawMenuEntry(-1, 1);
     EXPECT_TRUE(FramePixels() == Before);
     DrawMenuEntry(12, 1);
     EXPECT_EQ(SettingsLit(), std::vector<int>{12});
   }).Idle();
  RunSettings(H);
  EXPECT_EQ(H.StepsLeft(), 0u);
}

TEST_F(MenuEngine, SunkenFrameSwapsTheColours) {
  HeadlessHost H;
  RunHeadless(H, [] {
    StartGraphics();
    DrawFrame3D(100, 100, 110, 120, 0);
    return 0;
  });
  // Top (101..108, 101) and left (101, 101..119) dark grey; right (109, 101..119) and bottom
  // (101..109, 119) white; nothing on the rectangle's own edge.
  EXPECT_EQ(Pixel(101, 101), 8);
  EXPECT_EQ(Pixel(108, 101), 8);
  EXPECT_EQ(Pixel(101, 118), 8);
  EXPECT_EQ(Pixel(109, 101), 15);
  EXPECT_EQ(Pixel(101, 119), 15);
  EXPECT_EQ(Pixel(109, 119), 15);
  EXPECT_EQ(Pixel(100, 100), 0);
  EXPECT_EQ(Pixel(110, 120), 0);
  EXPECT_EQ(Pixel(105, 110), 0);
}

}  // namespace
