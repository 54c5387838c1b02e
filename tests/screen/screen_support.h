// Shared pieces of the screen tests: the sprite grids as the pictures should look, the screen's
// state as at start-up, and a run with graphics on under the headless host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "screen/sprites.h"
#include "support/fresh_screen.h"
#include "support/in_handler.h"

using SpriteGrid = std::array<const char*, 13>;

// '.' 0, 'R' 4, 'L' 12, 'W' 15.
inline int GridColour(char Letter) {
  switch (Letter) {
    case 'R':
      return 4;
    case 'L':
      return 12;
    case 'W':
      return 15;
    default:
      // Any letter but 'R', 'L' and 'W' lands here, so a mistyped one counts as 0 too. The 0 is a
      // colour the cell test expects on screen: a '.' inside the rim must cover the cell's former
      // face, not let it show through.
      return 0;
  }
}

// Indexed [row][column], 13 rows of 13 letters. A row left out would be a null pointer, which the
// cell test would then index.
inline const SpriteGrid FlagSpriteGrid = {
    ".............", "......LL.....", "....LLLL.....", "...LLLLL.....", "....LLLL.....",
    "......LL.....", ".......R.....", ".......R.....", ".....RRRR....", "...RRRRRRRR..",
    "...RRRRRRRR..", ".............", "............."};
// With the grid's corner at (215, 67), column 0 and row 12 lie under the cell's rim: the first 'R'
// of row 6 falls on (215, 73), where the cell test expects the rim's colour, not 4.
inline const SpriteGrid MineSpriteGrid = {
    "......R......", "......R......", "..R.RRRRR.R..", "...RRRRRRR...", "..RRWWRRRRR..",
    "..RRWWRRRRR..", "RRRRRRRRRRRRR", "..RRRRRRRRR..", "..RRRRRRRRR..", "...RRRRRRR...",
    "..R.RRRRR.R..", "......R......", "......R......"};
// The mine again with two crossing strokes of 'L' over it, which leave one of its four 'W' pixels.
inline const SpriteGrid FalseFlagSpriteGrid = {
    "......R......", "LL....R....LL", ".LL.RRRRR.LL.", "..LLRRRRRLL..", "..RLLWRRLLR..",
    "..RRLLRLLRR..", "RRRRRLLLRRRRR", "..RRRLLLRRR..", "..RRLLRLLRR..", "...LLRRRLL...",
    "..LLRRRRRLL..", ".LL...R...LL.", "LL....R....LL"};
// The index is the digit less one: view code 3 is compared with element 2.
inline const std::array<SpriteGrid, 8> DigitSpriteGrids = {{
    {".............", "......RR.....", ".....RRR.....", "....RRRR.....", "...RRRRR.....",
     "...RRRRR.....", ".....RRR.....", ".....RRR.....", ".....RRR.....", "...RRRRRRR...",
     "...RRRRRRR...", ".............", "............."},
    {".............", "...RRRRRRRR..", "..RRRRRRRRRR.", "..RRR....RRR.", ".........RRR.",
     ".......RRRR..", ".....RRRRR...", "...RRRRR.....", "..RRRR.......", "..RRRRRRRRRR.",
     "..RRRRRRRRRR.", ".............", "............."},
    {".............", "..RRRRRRRRR..", "..RRRRRRRRRR.", ".........RRR.", ".........RRR.",
     ".....RRRRRR..", ".....RRRRRR..", ".........RRR.", ".........RRR.", "..RRRRRRRRRR.",
     "..RRRRRRRRR..", ".............", "............."},
    {".............", "....RRR.RRR..", "....RRR.RRR..", "...RRR..RRR..", "...RRR..RRR..",
     "..RRRRRRRRRR.", "..RRRRRRRRRR.", "........RRR..", "........RRR..", "........RRR..",
     "........RRR..", ".............", "............."},
    {".............", "..RRRRRRRRR..", "..RRRRRRRRR..", "..RRR........", "..RRR........",
     "..RRRRRRRRR..", "..RRRRRRRRRR.", ".........RRR.", ".........RRR.", "..RRRRRRRRRR.",
     "..RRRRRRRRR..", ".............", "............."},
    {".............", "...RRRRRRRR..", "..RRRRRRRRR..", "..RRR........", "..RRR........",
     "..RRRRRRRRR..", "..RRRRRRRRRR.", "..RRR....RRR.", "..RRR....RRR.", "..RRRRRRRRRR.",
     "...RRRRRRRR..", ".............", "............."},
    {".............", "..RRRRRRRRRR.", "..RRRRRRRRRR.", ".........RRR.", ".........RRR.",
     "........RRR..", "........RRR..", ".......RRR...", ".......RRR...", "......RRR....",
     "......RRR....", ".............", "............."},
    {".............", "...RRRRRRRR..", "..RRRRRRRRRR.", "..RRR....RRR.", "..RRR....RRR.",
     "...RRRRRRRR..", "...RRRRRRRR..", "..RRR....RRR.", "..RRR....RRR.", "..RRRRRRRRRR.",
     "...RRRRRRRR..", ".............", "............."},
}};

class ScreenTest : public ::testing::Test {
 protected:
  // Runs once per test, not between RunScreen calls, so a test that loops over cases has to set
  // again whatever a case changed.
  void SetUp() override { StartFromFreshScreen(); }

  // Runs Body with graphics on; Centred puts the menu engine's justification in force, as
  // inside a handler call.
  void RunScreen(bool Centred, const std::function<void()>& Body) {
    HeadlessHost Host;
    // The script is empty, so a Body that keeps polling for input would end by running it out, and
    // its remaining checks would be skipped; this expectation reports that. An ASSERT inside Body
    // leaves only Body, and the test goes on with its next case.
    EXPECT_FALSE(RunWithGraphics(Host, Centred, Body).ScriptRanOut);
  }
};
