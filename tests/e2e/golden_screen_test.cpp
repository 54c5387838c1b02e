// Golden screens: whole frames of the real program compared pixel for pixel with pictures that a
// person has looked at (golden.h says how they are kept and taken anew).
#include <gtest/gtest.h>

#include "e2e/golden.h"
#include "game/program.h"
#include "platform/headless/headless_host.h"

namespace {

class GoldenScreenTest : public testing::Test {
 protected:
  void SetUp() override { Script.SetTimeOfDay(424242); }
  ScratchFolder Folder;
  HeadlessHost Script;
};

// The start screen as the first frame shows it: the pointer rests at the centre of the screen,
// outside the settings menu, so nothing is highlighted.
TEST_F(GoldenScreenTest, StartScreen) {
  Script.Then([] { ExpectGoldenFrame("start_screen"); });
  const HeadlessResult Result = RunHeadless(Script, RunProgram);
  EXPECT_TRUE(Result.ScriptRanOut);
}

// The pointer over " Haladóknak" lights its bar yellow; the hit band lies four pixels above
// the bar, so y = 15 + 48 is the band's first row for entry 4.
TEST_F(GoldenScreenTest, HighlightedEntry) {
  Script.Move(80, 15 + 48).Then([] { ExpectGoldenFrame("settings_highlight"); });
  const HeadlessResult Result = RunHeadless(Script, RunProgram);
  EXPECT_TRUE(Result.ScriptRanOut);
}

}  // namespace
