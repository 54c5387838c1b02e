// Setting the field's seven size digits from plain numbers, and reading them back.
#pragma once

#include <array>
#include <cstdint>

#include "field/field.h"

// Width tens, units; height tens, units; mines hundreds, tens, units.
using Digits = std::array<std::int16_t, 7>;

inline void SetDigits(const Digits& D) {
  WidthTens = D[0];
  WidthUnits = D[1];
  HeightTens = D[2];
  HeightUnits = D[3];
  MinesHundreds = D[4];
  MinesTens = D[5];
  MinesUnits = D[6];
}

inline Digits GetDigits() {
  return {WidthTens, WidthUnits, HeightTens, HeightUnits, MinesHundreds, MinesTens, MinesUnits};
}

// The digits of a W x H field with Mines mines (each of W and H below 30, Mines below 800).
inline void SetSize(int W, int H, int Mines) {
  SetDigits({static_cast<std::int16_t>(W / 10), static_cast<std::int16_t>(W % 10),
             static_cast<std::int16_t>(H / 10), static_cast<std::int16_t>(H % 10),
             static_cast<std::int16_t>(Mines / 100), static_cast<std::int16_t>(Mines / 10 % 10),
             static_cast<std::int16_t>(Mines % 10)});
}
