// A monkey at the keyboard and the mouse: long runs of random clicks and keys through the whole
// program, with a fixed seed, checking at every wait that the game's state stays sound: the grids
// hold only their codes, the sizes stay in range, the pointer's show/hide counter is balanced
// and graphics mode is on. When the program ends (Esc, "  Nem....  "), it is started again on the
// rest of the script.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "e2e_support.h"
#include "field/field.h"
#include "game/program.h"
#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"
#include "platform/mousedriver.h"

namespace {

void ExpectSoundState(int Step) {
  SCOPED_TRACE("after step " + std::to_string(Step));
  ASSERT_TRUE(GraphicsActive());
  // Polling in a menu the pointer shows; during the name entry the menu engine has left it hidden
  // by one.
  const int Counter = MouseDriver().Counter;
  ASSERT_TRUE(Counter == 0 || Counter == -1) << "counter " << Counter;
  ASSERT_GE(FieldWidth(), 1);
  ASSERT_LE(FieldWidth(), 29);
  ASSERT_GE(FieldHeight(), 1);
  ASSERT_LE(FieldHeight(), 29);
  ASSERT_GE(MineCount(), 0);
  ASSERT_LE(MineCount(), 799);
  for (int Col = 0; Col < GridSize; ++Col) {
    for (int Row = 0; Row < GridSize; ++Row) {
      const int View = ViewGrid[Col][Row];
      const int Mine = MineGrid[Col][Row];
      ASSERT_TRUE(View >= 0 && View <= 12) << Col << "," << Row << " view " << View;
      ASSERT_TRUE((Mine >= 0 && Mine <= 8) || Mine == 11) << Col << "," << Row << " " << Mine;
    }
  }
}

// A random step, weighted towards the places where things happen: the menus at the top left and
// the board.
void AddRandomStep(HeadlessHost& H, std::mt19937& Rng) {
  auto Pick = [&Rng](int Low, int High) {
    return std::uniform_int_distribution<int>(Low, High)(Rng);
  };
  const int Kind = Pick(0, 99);
  if (Kind < 30) {  // a click in the menus
    H.Click(Pick(25, 360), Pick(10, 290), Pick(1, 2));
  } else if (Kind < 55) {  // a click on or around the board
    H.Click(Pick(180, 639), Pick(20, 479), Pick(1, 2));
  } else if (Kind < 62) {
    H.Move(Pick(0, 639), Pick(0, 479));
  } else if (Kind < 90) {
    static const unsigned char Keys[] = {'e', 'x', 's', 'd', 'E', 'X', 'S', 'D', 9,   32,
                                         92,  13,  13,  13,  'a', 'q', 8,   'H', 'P', 0xA0};
    H.Key(Keys[Pick(0, sizeof Keys - 1)]);
  } else if (Kind < 97) {
    static const unsigned char Extended[] = {ScanCode::Up,  ScanCode::Down, ScanCode::Del,
                                             ScanCode::F10, ScanCode::Left, ScanCode::F12};
    H.ExtendedKey(Extended[Pick(0, sizeof Extended - 1)]);
  } else if (Kind < 99) {
    H.Text("Monkey\r");
  } else {
    H.Key(27);
  }
}

class MonkeyTest : public testing::TestWithParam<unsigned> {
 protected:
  ScratchFolder Folder;
};

TEST_P(MonkeyTest, RandomPlayKeepsTheGameSound) {
  constexpr int Steps = 2500;
  std::mt19937 Rng(GetParam());
  HeadlessHost H;
  H.SetTimeOfDay(GetParam());
  for (int Step = 0; Step < Steps; ++Step) {
    AddRandomStep(H, Rng);
    H.Advance(700);
    H.Then([Step] { ExpectSoundState(Step); });
  }
  int Runs = 0;
  while (H.StepsLeft() > 0 && !HasFailure()) {
    const HeadlessResult Result = RunHeadless(H, RunProgram);
    ++Runs;
    if (Result.ScriptRanOut) break;
    ASSERT_EQ(Result.ExitCode, 0);
    ASSERT_LT(Runs, Steps) << "the program keeps ending without taking a step";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, testing::Values(1u, 7u, 424242u));

}  // namespace
