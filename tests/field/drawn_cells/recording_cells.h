// The cells that the field drew, in order: this program links recording_cells.cpp in place of the
// screen's cell drawing, so every DrawCell call lands here instead of on the screen.
#pragma once

#include <cstdint>
#include <vector>

struct DrawnCell {
  std::int16_t Code;
  std::int16_t Col;
  std::int16_t Row;
  bool operator==(const DrawnCell&) const = default;
};

extern std::vector<DrawnCell> DrawnCells;
