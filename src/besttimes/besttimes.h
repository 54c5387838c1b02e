// The best times of the three preset levels in toplist.dat, the table on screen, and the entry of
// a new best time with the holder's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

extern std::array<std::string, 7> BestTimesLines;  // [1]..[6]: the file's lines; [0] unused
extern std::int16_t Level;
extern std::int32_t WinSeconds;
extern std::string WinnerName;
// The screen under the table view, (200, 145)-(611, 289); allocated once at start-up.
extern std::vector<std::uint8_t> BestTimesBackground;

void LoadBestTimes();
void SaveBestTimes();
void DrawBestTimes(std::uint8_t Centred);
void RecordWin();
// The settings menu's " A legjobb idök" (code 10).
void ShowBestTimes(std::uint8_t& Done);
