// The commands that set the field's size digits: the size menu's counters, the presets,
// "   Kész    " with its mine limit, the level check marks and NewGame.
#include "game/sizes.h"

#include <string>

#include "field/field.h"
#include "game/events.h"
#include "game/program.h"
#include "input/mouse.h"
#include "menu/engine.h"
#include "menu/tables.h"
#include "platform/codepage.h"
#include "screen/clock.h"

namespace {

char DigitChar(std::int16_t Digit) {
  return static_cast<char>('0' + Digit);
}

// The size menu's value lines under "Szélesség: ", "Magasság:  " and "  Aknák:   ". The table's
// own texts are longer ("   010      " has 12 characters), so the menu box narrows by 8 pixels at
// the first rebuild.
void RebuildSizeValueTexts() {
  SizeMenu[2].Text = std::string("    ") + DigitChar(WidthTens) + DigitChar(WidthUnits);
  SizeMenu[5].Text = std::string("    ") + DigitChar(HeightTens) + DigitChar(HeightUnits);
  SizeMenu[8].Text =
      std::string("   ") + DigitChar(MinesHundreds) + DigitChar(MinesTens) + DigitChar(MinesUnits);
}

void ClearLevelMarks() {
  for (int Code = FirstLevelCode; Code <= CustomLevelCode; ++Code) MainMenu[Code].Checked = 0;
}

// One step of a two-digit size counter: 1, 2, ..., 29, then back to 1.
void StepTwoDigits(std::int16_t& Tens, std::int16_t& Units) {
  if (Units < 9) {
    ++Units;
    return;
  }
  Units = 0;
  if (Tens < 2) {
    ++Tens;
  } else {
    Tens = 0;
    Units = 1;
  }
}

// The mine counter: up by one to 799, then back to 1.
void StepMines() {
  if (MinesUnits < 9) {
    ++MinesUnits;
    return;
  }
  MinesUnits = 0;
  if (MinesTens < 9) {
    ++MinesTens;
    return;
  }
  MinesTens = 0;
  if (MinesHundreds < 7) {
    ++MinesHundreds;
  } else {
    MinesHundreds = 0;
    MinesUnits = 1;
  }
}

struct Preset {
  std::int16_t Digits[7];
};

// Width tens, units; height tens, units; mines hundreds, tens, units.
constexpr Preset Presets[3] = {
    {{0, 8, 0, 8, 0, 1, 0}},  // 3 " Kezdöknek": 8 x 8, 10 mines
    {{1, 6, 1, 6, 0, 4, 0}},  // 4 " Haladóknak": 16 x 16, 40 mines
    {{2, 9, 1, 6, 0, 9, 9}},  // 5 " Gyakorlottaknak ": 29 x 16, 99 mines
};

// A new field's screen but the board: everything around the board drawn again, the flag counter
// at MineCount and the clock at 00:00:00 among it; the level marks cleared for the caller to set
// one; the size menu's value texts rebuilt from the digits.
void RefreshSizeTexts() {
  DrawScreen(0, 0, true);
  ClearLevelMarks();
  RebuildSizeValueTexts();
}

}  // namespace

void NewGame() {
  // The field this one replaces may have been solved from a nested menu, leaving its win pending
  // until the settings menu closes. That win goes with its field: the original kept it, and then
  // recorded the new field's zero seconds as the best time for good.
  FieldUnsolved = 2;
  QuitAfterGame = 1;
  ClearGrids();
  RefreshSizeTexts();
  PlaceMines(static_cast<std::int16_t>(MineCount()), static_cast<std::int16_t>(FieldWidth()),
             static_cast<std::int16_t>(FieldHeight()));
  CountNeighbours();
}

void ChoosePreset(std::uint8_t& Done, int Code) {
  const Preset& P = Presets[Code - FirstLevelCode];
  WidthTens = P.Digits[0];
  WidthUnits = P.Digits[1];
  HeightTens = P.Digits[2];
  HeightUnits = P.Digits[3];
  MinesHundreds = P.Digits[4];
  MinesTens = P.Digits[5];
  MinesUnits = P.Digits[6];
  NewGame();
  MainMenu[Code].Checked = 1;
  DrawBoard(true);
  Done = 0;
  ResetClock();
}

void OpenSizeMenu(std::uint8_t& Done) {
  constexpr auto Title = Cp("Méretek");
  MouseShow();
  RunMenu(50, 30, Title, &SizeMenu[1], 11, HandleEvent);
  // However the size menu closed ("   Kész    ", Esc, a click beside it, a solved field), the
  // settings menu stays open and the clock starts again, also when no field was built.
  Done = 0;
  ResetClock();
}

void StepSizeCounter(std::uint8_t& Done, int Code) {
  if (Code == 13) {
    StepTwoDigits(WidthTens, WidthUnits);
  } else if (Code == 16) {
    StepTwoDigits(HeightTens, HeightUnits);
  } else {
    StepMines();
  }
  // The counters change the digits at once and build nothing: the board, the flag counter and the
  // level mark stay those of the field on screen until a preset or "   Kész    ".
  RebuildSizeValueTexts();
  Done = 0;
}

// Done is left set: the size menu closes, and code 6 then keeps the settings menu open.
void ConfirmCustomSize(std::uint8_t& /*Done*/) {
  // The limit is the number of cells left when one row and one column are taken away, so a field
  // one cell wide or high gets no mines at all. A count of 0 is raised to the limit, which is how
  // the player gets back from a mineless field to a mined one.
  const std::int16_t Limit = static_cast<std::int16_t>((FieldHeight() - 1) * (FieldWidth() - 1));
  if (MineCount() > Limit || MineCount() == 0) {
    MinesHundreds = static_cast<std::int16_t>(Limit / 100);
    MinesTens = static_cast<std::int16_t>(Limit % 100 / 10);
    MinesUnits = static_cast<std::int16_t>(Limit % 10);
  }
  NewGame();
  MainMenu[CustomLevelCode].Checked = 1;
  DrawBoard(true);
}
