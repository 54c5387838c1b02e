// Checking a replay: the program played on it from start-up with nothing shown, as fast as it
// runs, and what the run proves about the field on the board at its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/playback.h"
#include "platform/replay.h"

struct ReplayProof {
  // The program read otherwise than the replay holds (other rules, or an edited replay).
  std::optional<ReplayMismatch> Mismatch;
  bool PlayedOut = false;    // every reading of the replay was served
  bool Solved = false;       // the field on the board at the end was solved
  int Level = 0;             // the level of that field: 1 to 3 a preset one, 0 a size of one's own
  std::int32_t Seconds = 0;  // the time recorded for it
  std::string Name;          // the name typed for its record, empty when none was asked
};

// Plays Log on a player of its own in place of the host. The game's files are made and written
// for real: the caller runs it in a folder of its own (and XDG_DATA_HOME there too).
ReplayProof CheckReplay(const ReplayLog& Log);

// The replay proves the win it claims: it played to its end as this program plays, and its last
// field is solved, at the level its header names.
bool ProvesItsWin(const ReplayLog& Log, const ReplayProof& Proof);
