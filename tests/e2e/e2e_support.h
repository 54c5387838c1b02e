// Helpers of the end-to-end games on the headless host: where the cells are on screen, the field
// as MineGrid holds it, a script written in segments that are filled in while the game runs, and
// (from support/) reading text and pixels off the screen and a fresh working folder for
// toplist.dat.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "field/field.h"
#include "platform/headless/headless_host.h"
#include "support/scratch_folder.h"
#include "support/screen_reading.h"

// The screen position that maps to cell (Col, Row) while the settings menu at (30, 15) delivers
// the event: near the middle of the drawn cell.
inline int CellX(int Col) {
  return 15 * Col + 191;
}
inline int CellY(int Row) {
  return 15 * Row + 27;
}

// The clock of the status line from its second character on: the left half of the first hour
// digit (x 500 to 507) is never cleared, so at the start of a game it mixes with the "00:00:00"
// that the game loop draws one pixel further right.
inline std::string ClockText() {
  return ReadText(508, 16, 7, 15);
}

// The pixels of a rectangle, both corners included, row by row.
inline std::vector<std::uint8_t> Snapshot(int X1, int Y1, int X2, int Y2) {
  std::vector<std::uint8_t> Pixels;
  for (int Y = Y1; Y <= Y2; ++Y)
    for (int X = X1; X <= X2; ++X) Pixels.push_back(static_cast<std::uint8_t>(PixelAt(X, Y)));
  return Pixels;
}

struct Cell {
  int Col = 0;
  int Row = 0;
};

// The mines of the field as W and H stand now, columns outer.
inline std::vector<Cell> MineCells() {
  std::vector<Cell> Cells;
  for (int Col = 1; Col <= FieldWidth(); ++Col)
    for (int Row = 1; Row <= FieldHeight(); ++Row)
      if (MineGrid[Col][Row] == CellMine) Cells.push_back({Col, Row});
  return Cells;
}

// A cell without a mine, or (0, 0) when every cell holds one.
inline Cell SafeCell() {
  for (int Col = 1; Col <= FieldWidth(); ++Col)
    for (int Row = 1; Row <= FieldHeight(); ++Row)
      if (MineGrid[Col][Row] != CellMine) return {Col, Row};
  return {};
}

inline int CountView(std::int16_t Code) {
  int Count = 0;
  for (int Col = 1; Col <= FieldWidth(); ++Col)
    for (int Row = 1; Row <= FieldHeight(); ++Row) Count += ViewGrid[Col][Row] == Code;
  return Count;
}

// A script in segments. The field is random, so what to click is decided only when the game has
// built it: each segment runs when the game waits after the steps of the segment before, reads
// the game's state and appends its own steps.
class Scenario {
 public:
  using Segment = std::function<void(HeadlessHost&)>;

  explicit Scenario(HeadlessHost& TheHost) : H(TheHost) {}
  Scenario& Then(Segment Next) {
    Segments.push_back(std::move(Next));
    return *this;
  }
  // Hands the first segment to the host; call it once, before RunHeadless.
  void Start() {
    H.Then([this] { RunNext(); });
  }
  // Every segment ran (a program that ended early leaves some behind).
  bool Finished() const { return Segments.empty() && H.StepsLeft() == 0; }

 private:
  void RunNext() {
    Segment Next = std::move(Segments.front());
    Segments.pop_front();
    Next(H);
    if (!Segments.empty()) H.Then([this] { RunNext(); });
  }

  HeadlessHost& H;
  std::deque<Segment> Segments;
};

// Right clicks on every mine of the field now on the board.
inline void FlagEveryMine(HeadlessHost& H) {
  for (const Cell& C : MineCells()) H.Click(CellX(C.Col), CellY(C.Row), 2);
}

// The replay tests' won game, on the field that the time of day 424242 gives: two seconds after the
// start a safe cell opened, ten seconds on every mine flagged (the win, a best time), "Tester"
// typed for the record, then Esc twice to quit. AtStart runs as the game starts.
inline void PlayTheWonGame(
    Scenario& Play, const std::function<void()>& AtStart = [] {}) {
  Play.Then([AtStart](HeadlessHost& H) {
        AtStart();
        H.Advance(2000);
        const Cell Safe = SafeCell();
        H.Click(CellX(Safe.Col), CellY(Safe.Row));
        H.Advance(10000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) { H.Text("Tester").Key(13); })
      .Then([](HeadlessHost& H) { H.Advance(500).Key(27).Advance(700).Key(27); });
}

// A point inside the hit band of entry Index of a menu whose box starts at (Left, Top).
inline int EntryX(int Left) {
  return Left + 20;
}
inline int EntryY(int Top, int Index) {
  return Top + 12 * Index + 6;
}
