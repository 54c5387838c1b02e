// Small boards for the minefield tests: a field written as ASCII rows, the globals reset to a
// known state, and a run on the headless host with graphics on (the rules draw as they go).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "field/field.h"
#include "game/sizes.h"
#include "game/state.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "screen/cells.h"
#include "screen/sprites.h"
#include "support/fresh_game.h"

// Sets the seven size digits for a W x H field with Mines mines.
inline void SetSize(int W, int H, int Mines) {
  WidthTens = static_cast<std::int16_t>(W / 10);
  WidthUnits = static_cast<std::int16_t>(W % 10);
  HeightTens = static_cast<std::int16_t>(H / 10);
  HeightUnits = static_cast<std::int16_t>(H % 10);
  MinesHundreds = static_cast<std::int16_t>(Mines / 100);
  MinesTens = static_cast<std::int16_t>(Mines / 10 % 10);
  MinesUnits = static_cast<std::int16_t>(Mines % 10);
}

// Builds a field from rows, top row first: '.' a covered safe cell, '*' a covered mine, 'f' a flag
// on a safe cell, 'F' a flag on a mine. The size digits and FlagsLeft follow the board.
inline void LoadBoard(const std::vector<std::string>& Rows) {
  const int H = static_cast<int>(Rows.size());
  const int W = static_cast<int>(Rows[0].size());
  ClearGrids();
  int Mines = 0;
  int Flags = 0;
  for (int Row = 1; Row <= H; ++Row) {
    for (int Col = 1; Col <= W; ++Col) {
      const char Cell = Rows[static_cast<std::size_t>(Row - 1)][static_cast<std::size_t>(Col - 1)];
      if (Cell == '*' || Cell == 'F') {
        MineGrid[Col][Row] = CellMine;
        ++Mines;
      }
      if (Cell == 'f' || Cell == 'F') {
        ViewGrid[Col][Row] = CellFlag;
        ++Flags;
      }
    }
  }
  SetSize(W, H, Mines);
  CountNeighbours();
  FlagsLeft = static_cast<std::int16_t>(Mines - Flags);
}

// The view of the field as rows: '#' covered, '1'..'8' a number, 'f' a flag, '_' blank,
// 'M' a shown mine, 'X' a false flag, '?' anything else.
inline std::vector<std::string> ViewRows() {
  std::vector<std::string> Rows;
  for (int Row = 1; Row <= FieldHeight(); ++Row) {
    std::string Line;
    for (int Col = 1; Col <= FieldWidth(); ++Col) {
      const std::int16_t Code = ViewGrid[Col][Row];
      if (Code == CellCovered) {
        Line += '#';
      } else if (Code >= 1 && Code <= 8) {
        Line += static_cast<char>('0' + Code);
      } else if (Code == CellFlag) {
        Line += 'f';
      } else if (Code == CellBlank) {
        Line += '_';
      } else if (Code == CellMine) {
        Line += 'M';
      } else if (Code == CellFalseFlag) {
        Line += 'X';
      } else {
        Line += '?';
      }
    }
    Rows.push_back(Line);
  }
  return Rows;
}

struct DrawnCell {
  std::int16_t Code;
  std::int16_t Col;
  std::int16_t Row;
  bool operator==(const DrawnCell&) const = default;
};

inline std::vector<DrawnCell> DrawnCells;

inline void RecordDrawnCell(std::int16_t Code, std::int16_t Col, std::int16_t Row) {
  DrawnCells.push_back({Code, Col, Row});
}

// Every test starts from the state of a fresh game: an 8 x 8 field with 10 mines, nothing built.
class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFromFreshGame();
    DrawnCells.clear();
    CellDrawnWatcher = RecordDrawnCell;
  }
  void TearDown() override { CellDrawnWatcher = nullptr; }

  // Runs Body on the headless host with graphics on and the menu engine's centring in force, as
  // inside a handler call.
  HeadlessResult RunDrawing(const std::function<void()>& Body) {
    return RunHeadless(Host, [&] {
      int Driver = 0;
      int Mode = 0;
      InitGraph(Driver, Mode, "");
      SetTextJustify(CenterText, TopText);
      Body();
      return 0;
    });
  }

  HeadlessHost Host;
};
