// The cells on screen: the one-pixel 3-D rim, one cell drawn from its view code, the whole board.
#pragma once

#include <cstdint>

// The view code of the last cell DrawBoard drew; the message box and the best-times box are sunken
// when it is 10 and raised otherwise.
extern std::int16_t FrameStyle;

void DrawBevel(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
               std::int16_t Style);
void DrawCell(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row);
// Called by DrawCell before it draws, when set; the game never sets it. The tests watch the order
// of an opening here, since nothing else shows it: no two cells' drawings overlap, so the final
// picture holds no order, and the changed rectangles promise none either and fold into a single
// bounding box past 32 of them, which a 6 x 6 opening already passes.
extern void (*CellDrawnWatcher)(std::int16_t ViewCode, std::int16_t Col, std::int16_t Row);
// NewField: a new field (clears GameOver); otherwise a recolouring.
void DrawBoard(bool NewField);
