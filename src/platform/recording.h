// Recording: a host that wraps any other (the window, the page, the headless one of the tests),
// forwards every call to it and logs what the program reads through it or from the platform
// (readings.h) into a replay (replay.h): the time of day and the clock as read, each pump, the
// pointer, buttons and keys that pump brought, and the bytes of the files read. Bounded: a log
// that would pass its bound stops there and says so (ReplayLog::Cut), and the game plays on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/readings.h"
#include "platform/replay.h"

class RecordingHost;
// The recorder of the run, or none (nullptr): each recorder is it from its making to its end.
RecordingHost* CurrentRecording();

class RecordingHost : public Host, private ReadingsTap {
 public:
  // Starts recording at once: the milliseconds count from here, and the platform's readings are
  // watched until the recorder goes. StartLevel is the level the run starts at (the header's).
  RecordingHost(Host& Inner, std::string_view ProgramVersion, int StartLevel,
                std::size_t MaxBytes = ReplayMaxBytes);
  ~RecordingHost() override;
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  const ReplayLog& Log() const { return Recorded; }
  // The bytes of the log as a file now, so far as it has been recorded.
  std::string FileText() const { return WriteReplay(Recorded); }
  // The replay of the field on the board now, as a file: the whole log so far, shown from the
  // last time-of-day reading (the one that placed the field's mines) on, with FieldLevel in its
  // header. Empty when the log was cut: it cannot replay that field.
  std::string FieldReplayText(int FieldLevel) const;

  // Host
  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override;
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int X, int Y) override;
  void GraphicsModeChanged(bool On) override;
  void LineInputChanged(bool Reading) override { Inner.LineInputChanged(Reading); }
  std::string_view PlatformCredit() const override { return Inner.PlatformCredit(); }

 private:
  // ReadingsTap
  void PointerMoved(int X, int Y) override;
  void ButtonsChanged(int Buttons) override;
  void KeyPosted(unsigned char Code, bool Extended) override;
  void FileChunkRead(const std::string& Name, std::vector<char>& Bytes) override;

  std::uint64_t SinceStart();
  void Append(ReplayEvent Event);
  // An input, after the marker of the host's call that posted it outside a pump, if any.
  void AppendInput(ReplayEvent Event);

  Host& Inner;
  ReplayLog Recorded;
  std::uint64_t Start = 0;
  std::size_t Budget = 0;  // what the events' lines may still take
  bool SeedRecorded = false;
  // While the host presents, warps or changes the graphics mode: the marker its inputs need.
  std::optional<ReplayEvent::Kind> Posting;
};
