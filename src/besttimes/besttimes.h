// The best times of the three preset levels in toplist.dat, the table on screen, and the entry of
// a new best time with the holder's name. The settings menu's view of the table is a menu command
// (ShowBestTimes, with the event handler).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern std::array<std::string, 7> BestTimesLines;  // [1]..[6]: the file's lines; [0] unused
extern std::int16_t Level;
extern std::int32_t WinSeconds;
extern std::string WinnerName;
// The screen area of the table in the view; after a win the box reaches 22 pixels further right.
inline constexpr int BestTimesViewX1 = 200, BestTimesViewY1 = 145;
inline constexpr int BestTimesViewX2 = 611, BestTimesViewY2 = 289;
// The screen under the table view; allocated once at start-up.
extern std::vector<std::uint8_t> BestTimesBackground;

// The value of a time text by the old runtime's rules: leading spaces skipped, then an optional
// sign and decimal digits up to the end; anything else is not a whole number and counts as 0.
// A number outside 16 bits counts as 0 as well, so it can never be beaten, like any other
// damaged line.
std::int16_t TimeValue(std::string_view Text);

// The table's file name, wherever it is kept.
inline constexpr std::string_view BestTimesName = "toplist.dat";
// Where toplist.dat is kept, decided once at start-up: the current folder when a toplist.dat stands
// there (or when there is no home at all), otherwise the user's data folder,
// $XDG_DATA_HOME/vordelimus/ (~/.local/share/vordelimus/). That folder is made and its table
// opened, or made with the defaults, at once; a folder that cannot hold it, or that is not the
// player's own alone, is said on standard error with the cause, and the current folder is used if
// it can hold the table. Where neither can, the data folder's table stays the one named, and its
// first use ends the game with the error report.
extern std::string BestTimesFile;
void ChooseBestTimesFile();
// The replay of a level's best time (1 to 3), beside the table: toplist-1.replay and so on. It is
// written with the table when a recorded run saves a record (docs/REPLAY.md).
std::string BestTimeReplayFile(int Level);

// Reads the table into BestTimesLines, made with the defaults when there is none, and remembers
// which file it was: a record after a win is written only over that file (or over the table
// another game saved in its place meanwhile), under a lock that every game takes for its save.
void LoadBestTimes();
// Writes BestTimesLines whole, as they are.
void SaveBestTimes();
void DrawBestTimes(std::uint8_t Centred);
void RecordWin();
