// The run's modes: the program on a recorder around the live host (in memory, or written to a
// file at the end), or a replay watched on it.
#include "platform/run_mode.h"

#include <cstdio>

#include "platform/host.h"
#include "platform/paced_playback.h"
#include "platform/recording.h"
#include "platform/replacement.h"
#include "platform/runtime.h"
#include "version.h"

namespace {

// The level the program starts at, before the player chooses another: the first preset one.
constexpr int StartLevel = 1;

// Writes the whole run's replay to Name, whole or not at all. A failure is the runtime's error
// report on standard error, with its cause; its code is what comes back (0 when it was written).
int WriteRecording(const std::string& Name, const RecordingHost& Recorder) {
  try {
    FileReplacement Replacement;
    Replacement.Begin(Name);
    Replacement.Finish(Recorder.FileText());
  } catch (const ProgramExit& Exit) {
    return Exit.Code != 0 ? Exit.Code : 1;
  }
  return 0;
}

}  // namespace

int RunAsAsked(Host& Live, PlaybackScreen* Screen, int (*Program)(), const RunRequest& Request) {
  if (Request.What == RunRequest::Mode::Watch) {
    if (Screen == nullptr) {
      std::fputs("vordelimus: this host cannot show a replay\n", stderr);
      return 1;
    }
    return WatchReplay(Request.Replay, Live, *Screen, Program);
  }
  int Code = 0;
  {
    RecordingHost Recorder(Live, VORDELIMUS_VERSION, StartLevel);
    UseHost(&Recorder);
    Code = RunToExit(Program);
    UseHost(&Live);
    if (Request.What == RunRequest::Mode::Record) {
      // However the program ended (it returned, it ended itself, its window was closed), the
      // run up to there is written.
      const int Written = WriteRecording(Request.RecordFile, Recorder);
      if (Written != 0 && Code == 0) Code = 1;
    }
  }
  return Code;
}
