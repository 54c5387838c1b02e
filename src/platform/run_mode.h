// How one run of the program uses the live host (the window, the page): played and recorded in
// memory, so that a best time can carry its replay (recording.h, CurrentRecording); played and
// the whole run written to a file at its end, for a bug report; or a replay watched instead of
// playing (paced_playback.h). Each host's start-up calls RunAsAsked with itself.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/paced_playback.h"
#include "platform/replay.h"

struct RunRequest {
  enum class Mode {
    Play,    // the game, recorded in memory for the best times' replays
    Record,  // the game, and the whole run's replay written to RecordFile when it ends
    Watch,   // Replay watched on the live host, steered through its PlaybackScreen
  };
  Mode What = Mode::Play;
  std::string RecordFile;
  ReplayLog Replay;
};

// Runs Program on Live as Request asks and returns its exit code. Screen is the live host's
// playback side; a host without one (nullptr) can only play. A recording that cannot be written
// at the end is said on standard error with its cause, and the exit code is then 1 where the
// program ended with 0.
int RunAsAsked(Host& Live, PlaybackScreen* Screen, int (*Program)(), const RunRequest& Request);
