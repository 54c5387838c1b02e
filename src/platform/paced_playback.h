// Watching a replay: the program played on a replay (playback.h) at the pace it was recorded,
// times the speed the viewer chose, on a live host that shows the frames (the window, the page),
// while the viewer's keys steer the playing and reach nothing of the game's. Space pauses and
// resumes, + and - change the speed from x1/4 to x16, Right steps to the next input while paused,
// Esc ends. Between two readings nothing runs: the screen waits for the viewer or the time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"
#include "platform/replay.h"

// What the viewer asks of the player.
enum class PlaybackKey : std::uint8_t {
  None,           // nothing: the time waited for has come
  PauseOrResume,  // Space
  Faster,         // + (either key)
  Slower,         // - (either key)
  Step,           // Right: while paused, on to the pump that brings the next input
  End,            // Esc: the watching ends
};

// The speeds, from x1/4 (SlowestSpeed) to x16 (FastestSpeed); 0 is x1.
inline constexpr int SlowestSpeed = -2;
inline constexpr int FastestSpeed = 4;
// "x1/4", "x1/2", "x1", "x2", "x4", "x8", "x16".
std::string_view SpeedName(int Speed);

struct PlaybackState {
  int Speed = 0;
  bool Paused = false;
  bool Ended = false;          // the replay has no more readings: its last frame stays shown
  std::uint64_t AtMs = 0;      // where the playing is, in the replay's milliseconds
  std::uint64_t LengthMs = 0;  // the replay's last event's milliseconds
};

// What the live host gives the player besides its frames: the viewer's keys, the time, and a
// place to show how the playing stands (the window's title, the page's bar).
class PlaybackScreen {
 public:
  virtual ~PlaybackScreen() = default;
  // Waits at most TimeoutMs (without one until the viewer does something) and returns the first
  // playback key pressed meanwhile, or None when the time came first. The window's own events
  // (a new size, an expose, full screen) are handled as always; a closed window throws
  // ProgramExit. Every other key, the pointer and the buttons reach nothing.
  virtual PlaybackKey WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) = 0;
  virtual void ShowPlaybackState(const PlaybackState& State) = 0;
  // The real steady clock, in milliseconds.
  virtual std::uint64_t RealMilliseconds() = 0;
};

// Runs Program on Log as recorded, its frames shown on Live, paced and steered through Screen,
// in a scratch folder of its own (scratch_folder.h), so that what the replayed program saves is
// never the viewer's table. The events before the replay's start (ReplayLog::Start) are played
// at once, unseen. When the replay has no more readings the last frame stays until Esc or the
// window closes. Returns 0 when the replay played to its end as recorded; 1, with the line said
// on standard error, when the program read otherwise than the replay holds.
int WatchReplay(const ReplayLog& Log, Host& Live, PlaybackScreen& Screen, int (*Program)());
