// The fixture of the game-flow tests: every global the game flow touches back at its start value,
// and a way to run a piece of the game with graphics on under the headless host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "field/field.h"
#include "game/board.h"
#include "game/program.h"
#include "menu/tables.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "screen/sprites.h"
#include "support/fresh_game.h"
#include "support/in_handler.h"
#include "support/sizes.h"

class GameFlowTest : public testing::Test {
 public:
  void SetUp() override { StartFromFreshGame(); }

  // Runs Body with the graphics screen on and the text justified as inside a handler call. A
  // Body that waits for input takes it from Script.
  static HeadlessResult InGraphics(HeadlessHost& Script, const std::function<void()>& Body) {
    return RunInHandler(Script, Body);
  }
  static HeadlessResult InGraphics(const std::function<void()>& Body) { return RunInHandler(Body); }

  static int MinesOnField() {
    int Count = 0;
    for (int Col = 1; Col <= FieldWidth(); ++Col)
      for (int Row = 1; Row <= FieldHeight(); ++Row) Count += MineGrid[Col][Row] == CellMine;
    return Count;
  }

  static bool AllCovered() {
    for (const auto& Column : ViewGrid)
      for (const std::int16_t Code : Column)
        if (Code != CellCovered) return false;
    return true;
  }

  // The check marks of the four level entries, codes 3 to 6 in this order.
  static std::array<int, 4> LevelMarks() {
    return {MainMenu[3].Checked, MainMenu[4].Checked, MainMenu[5].Checked, MainMenu[6].Checked};
  }
};
