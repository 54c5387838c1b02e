// Playing a replay back: a host that serves the program the readings of a replay (replay.h) in
// the order the recorded run took them - the same time of day and clock readings at the same
// reads, the same pointer, buttons and keys at the same pumps, the same bytes of the same files -
// and ends the run where the log ends. A program that reads anything else than the log has next
// does not behave as the one that recorded it, and the player says where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/readings.h"
#include "platform/replay.h"

// Thrown from a read when the log has no more readings: the replay ends there.
struct ReplayEnded {};

// Thrown from a read that the log does not have next. Line is the file's line of the reading the
// log has there (0 for a recorded log, or past its end).
struct ReplayMismatch {
  std::size_t Line = 0;
  std::string What;
};

// The platform as every recorded run found it at power on: text mode, the mouse driver reset, the
// key buffer empty, the cursor at the top left in light grey and the generator's seed 0. A player
// sets it before it runs the program on a replay.
void ResetPlatformForReplay();

class ReplayHost : public Host, private ReadingsTap {
 public:
  // Presenter shows the frames and follows the pointer's warps (the window, the page, a test's
  // host); without one nothing is shown, and each frame is dropped where it would be presented. The
  // events before the log's Start are served unseen: their frames and warps are dropped too, and
  // the first frame from Start on goes to the presenter whole. The player watches the files read
  // until it goes.
  explicit ReplayHost(const ReplayLog& Log, Host* Presenter = nullptr);
  ~ReplayHost() override;
  ReplayHost(const ReplayHost&) = delete;
  ReplayHost& operator=(const ReplayHost&) = delete;

  // How far the run has come: the events served, of all.
  std::size_t Served() const { return Next; }
  bool AtEnd() const { return Next == Log.Events.size(); }
  // The event the replay is shown from (ReplayLog::Start), and whether the events served so far
  // are still before it: a player that keeps the recorded pace serves those at once.
  std::size_t StartEvent() const { return Log.Start; }
  bool BeforeStart() const { return Next < Log.Start; }
  // The milliseconds of the next event (of the last when all are served): a player that keeps the
  // recorded pace waits until then.
  std::uint64_t NextMs() const;

  // Host
  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override;
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int X, int Y) override;
  void GraphicsModeChanged(bool On) override;
  void LineInputChanged(bool Reading) override;
  std::string_view PlatformCredit() const override;

 private:
  // ReadingsTap: the player's own posts come back here and are not looked at; a file's chunk is
  // replaced by the recorded one.
  void PointerMoved(int /*X*/, int /*Y*/) override {}
  void ButtonsChanged(int /*Buttons*/) override {}
  void KeyPosted(unsigned char /*Code*/, bool /*Extended*/) override {}
  void FileChunkRead(const std::string& Name, std::vector<char>& Bytes) override;

  // Posts the inputs from the next event on, up to the next reading.
  void PostInputs();
  // After the host's call Marker: the inputs the recorded host posted in that call, if any.
  void PostInputsOf(ReplayEvent::Kind Marker);
  // The next event, which must be of kind What: the program read Reading.
  const ReplayEvent& Expect(ReplayEvent::Kind What, std::string_view Reading);

  const ReplayLog& Log;
  Host* Presenter;
  std::size_t Next = 0;
  std::uint64_t PumpsLeft = 0;  // of the pump line being served, after the current one
  bool Shown = false;           // a frame went to the presenter
};
