// A stand-in for the screen's cell drawing (screen/cells.cpp, every symbol of it), linked ahead of
// the screen library: DrawCell records its call and draws nothing.
#include "field/drawn_cells/recording_cells.h"

#include "screen/cells.h"

std::vector<DrawnCell> DrawnCells;

std::int16_t SchemeColour = 2;
std::int16_t FrameStyle = 1;

void DrawBevel(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}

void DrawCell(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row) {
  DrawnCells.push_back({ViewCode, Col, Row});
}
