// The board branch of the event handler: Tab switches the keyboard focus, the letters steer the
// pointer from cell to cell, a button acts on the cell under the event, and once the field is
// found solved every event closes the menu that delivered it.
#include "game/board.h"

#include "field/field.h"
#include "game/program.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "screen/cells.h"

std::int16_t BoardFocus = 0;

namespace {

// The steered pointer rests 6 pixels right of a cell's left edge and 5 below its top edge.
constexpr std::int16_t FirstRestX = CellLeft(1) + 6;
constexpr std::int16_t FirstRestY = CellTop(1) + 5;

// The cell of an event is counted from the settings menu's corner, where nearly every board event
// comes from: there the columns start one pixel left of the cells' left edges, the rows at their
// top edges.
constexpr int FirstColumnX = CellLeft(1) - 1 - SettingsMenuLeft;
constexpr int FirstRowY = CellTop(1) - SettingsMenuTop;

// One step of the steering letter at Position (1..8, see SteeringLetters). Only one coordinate
// changes; a pointer left between rest positions by the mouse keeps its offset.
void Steer(int Position, std::int16_t& X, std::int16_t& Y) {
  const auto LX = static_cast<std::int16_t>(FirstRestX + CellPitch * (FieldWidth() - 1));
  const auto LY = static_cast<std::int16_t>(FirstRestY + CellPitch * (FieldHeight() - 1));
  switch (Position) {
    case 1:
    case 5:  // e, E: up
      if (Y > LY) {
        Y = FirstRestY;
      } else if (Y > FirstRestY) {
        Y = static_cast<std::int16_t>(Y - CellPitch);
      } else {
        Y = LY;
      }
      break;
    case 2:
    case 6:  // x, X: down
      if (Y < FirstRestY) {
        Y = LY;
      } else if (Y < LY) {
        Y = static_cast<std::int16_t>(Y + CellPitch);
      } else {
        Y = FirstRestY;
      }
      break;
    case 3:
    case 7:  // s, S: left
      if (X > LX) {
        X = FirstRestX;
      } else if (X > FirstRestX) {
        X = static_cast<std::int16_t>(X - CellPitch);
      } else {
        X = LX;
      }
      break;
    default:  // d, D: right
      if (X < FirstRestX) {
        X = LX;
      } else if (X < LX) {
        X = static_cast<std::int16_t>(X + CellPitch);
      } else {
        X = FirstRestX;
      }
      break;
  }
}

}  // namespace

void HandleBoardEvent(std::uint8_t& Done, std::int16_t Buttons, std::int16_t X, std::int16_t Y,
                      char Key) {
  MouseShow();
  if (Key == '\t') {
    if (BoardFocus == 1) {
      BoardFocus = 0;
      MouseMoveTo(40, 30);  // on the first entry of the settings menu
    } else {
      BoardFocus = 1;
      MouseMoveTo(FirstRestX, FirstRestY);  // on cell (1, 1)
    }
  } else {
    const int Position = SteeringPosition(Key);
    if (BoardFocus == 1) {
      if (Position > 0) {
        // From here on X and Y are screen coordinates, not relative to the menu; the mapping
        // below then finds some cell, but with Buttons cleared nothing follows from it.
        std::int16_t Ignored = 0;
        MouseRead(Ignored, X, Y);
        MouseHide();
        Steer(Position, X, Y);
        MouseShow();
        MouseMoveTo(X, Y);
        Buttons = 0;
      }
      // Every event with the board focus runs the solved test, steering letter or not, so an
      // empty field is found solved by the first event that is not a Tab.
      CheckSolved();
    }

    // The division truncates toward zero, so the two rightmost pixel columns of a cell act on
    // the cell to its right, and the band just left of and above the board still counts for
    // the first column and row. The colour menu delivers its events relative to its own corner,
    // which maps a click there to another cell than the one under the pointer.
    const int Col = (X - FirstColumnX) / CellPitch + 1;
    const int Row = (Y - FirstRowY) / CellPitch + 1;
    const bool OffBoard = Col > FieldWidth() || Row > FieldHeight() || Col < 1 || Row < 1;
    if (!OffBoard && GameOver == 0) {
      if (Buttons == 1) {
        StepOnCell(static_cast<std::int16_t>(Col), static_cast<std::int16_t>(Row));
      } else if (Buttons == 2) {
        ToggleFlag(static_cast<std::int16_t>(Col), static_cast<std::int16_t>(Row));
      }
    }
  }

  // Once a solved test has found the field solved, QuitAfterGame stays 0 until the next game,
  // so every later event closes whichever menu delivered it.
  if (FieldUnsolved == 0) QuitAfterGame = 0;
  Done = QuitAfterGame == 0 ? 1 : 0;
}
