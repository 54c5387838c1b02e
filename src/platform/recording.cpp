// The recorder: every reading the program takes through the host, or that a host posts into the
// mouse driver and the key buffer, goes into the log in the order the program took it. Runs of
// pumps that bring nothing are counted on one line.
#include "platform/recording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/readings.h"
#include "platform/replay.h"
#include "platform/runtime.h"

namespace {

// Room for the header (a version of at most ReplayMaxVersion characters) and "end".
constexpr std::size_t HeaderRoom = 256;
// A pump's line grows while its count does: its count is reckoned at the most digits it can have.
constexpr std::size_t CountRoom = 10;
constexpr std::uint64_t MaxPumpsOnALine = 1000000000;

RecordingHost* Current = nullptr;

}  // namespace

RecordingHost* CurrentRecording() {
  return Current;
}

RecordingHost::RecordingHost(Host& TheInner, std::string_view ProgramVersion, int StartLevel,
                             std::size_t MaxBytes)
    : Inner(TheInner),
      Start(TheInner.Milliseconds()),
      Budget(MaxBytes > HeaderRoom ? MaxBytes - HeaderRoom : 0) {
  Recorded.ProgramVersion = std::string(ProgramVersion.substr(0, ReplayMaxVersion));
  Recorded.Level = StartLevel;
  SetReadingsTap(this);
  Current = this;
}

RecordingHost::~RecordingHost() {
  if (CurrentReadingsTap() == this) SetReadingsTap(nullptr);
  if (Current == this) Current = nullptr;
}

std::string RecordingHost::FieldReplayText(int FieldLevel) const {
  if (Recorded.Cut) return {};
  ReplayLog Field = Recorded;
  Field.Level = FieldLevel;
  Field.Start = 0;
  for (std::size_t I = Field.Events.size(); I-- > 0;) {
    if (Field.Events[I].What == ReplayEvent::Kind::Seed) {
      Field.Start = I;
      break;
    }
  }
  return WriteReplay(Field);
}

std::uint64_t RecordingHost::SinceStart() {
  const std::uint64_t Now = Inner.Milliseconds();
  return Now > Start ? Now - Start : 0;
}

void RecordingHost::Append(ReplayEvent Event) {
  if (Recorded.Cut) return;
  std::size_t Size = ReplayEventLine(Event).size() + 1;
  if (Event.What == ReplayEvent::Kind::Poll || Event.What == ReplayEvent::Kind::Wait) {
    Size += CountRoom;
  }
  if (Size > Budget) {
    // The log ends here; what the program reads from now on is not recorded, and the file's
    // header will say so.
    Recorded.Cut = true;
    return;
  }
  Budget -= Size;
  Recorded.Events.push_back(std::move(Event));
}

void RecordingHost::Pump(bool Wait) {
  const auto Kind = Wait ? ReplayEvent::Kind::Wait : ReplayEvent::Kind::Poll;
  // Pumps one after another with nothing read between them share a line: only the last of them
  // can have brought what follows.
  if (!Recorded.Cut && !Recorded.Events.empty() && Recorded.Events.back().What == Kind &&
      Recorded.Events.back().A < MaxPumpsOnALine) {
    ++Recorded.Events.back().A;
  } else {
    Append(ReplayEvent{SinceStart(), Kind, 1, 0, {}, 0});
  }
  try {
    Inner.Pump(Wait);
  } catch (const ProgramExit& Exit) {
    // The host itself ends the program (its window closed): a replay ends it there too.
    Append(ReplayEvent{SinceStart(),
                       ReplayEvent::Kind::Exit,
                       static_cast<std::uint64_t>(Exit.Code & 255),
                       0,
                       {},
                       0});
    throw;
  }
}

std::uint64_t RecordingHost::Milliseconds() {
  const std::uint64_t Now = Inner.Milliseconds();
  Append(ReplayEvent{Now > Start ? Now - Start : 0, ReplayEvent::Kind::Clock, Now, 0, {}, 0});
  return Now;
}

std::uint32_t RecordingHost::TimeOfDayCentiseconds() {
  const std::uint32_t Time = Inner.TimeOfDayCentiseconds();
  const std::size_t Before = Recorded.Events.size();
  Append(ReplayEvent{SinceStart(), ReplayEvent::Kind::Seed, Time, 0, {}, 0});
  // The header names the first seed that the log holds.
  if (!SeedRecorded && Recorded.Events.size() > Before) {
    Recorded.Seed = Time;
    SeedRecorded = true;
  }
  return Time;
}

void RecordingHost::AppendInput(ReplayEvent Event) {
  if (Posting) {
    Append(ReplayEvent{Event.Ms, *Posting, 0, 0, {}, 0});
    Posting.reset();
  }
  Append(std::move(Event));
}

void RecordingHost::Present() {
  Posting = ReplayEvent::Kind::Present;
  Inner.Present();
  Posting.reset();
}

void RecordingHost::WarpPointer(int X, int Y) {
  Posting = ReplayEvent::Kind::Warp;
  Inner.WarpPointer(X, Y);
  Posting.reset();
}

void RecordingHost::GraphicsModeChanged(bool On) {
  Posting = ReplayEvent::Kind::Graphics;
  Inner.GraphicsModeChanged(On);
  Posting.reset();
}

void RecordingHost::PointerMoved(int X, int Y) {
  AppendInput(ReplayEvent{SinceStart(),
                          ReplayEvent::Kind::Move,
                          static_cast<std::uint64_t>(X),
                          static_cast<std::uint64_t>(Y),
                          {},
                          0});
}

void RecordingHost::ButtonsChanged(int Buttons) {
  AppendInput(ReplayEvent{
      SinceStart(), ReplayEvent::Kind::Buttons, static_cast<std::uint64_t>(Buttons & 7), 0, {}, 0});
}

void RecordingHost::KeyPosted(unsigned char Code, bool Extended) {
  AppendInput(ReplayEvent{SinceStart(),
                          Extended ? ReplayEvent::Kind::ExtendedKey : ReplayEvent::Kind::Key,
                          Code,
                          0,
                          {},
                          0});
}

void RecordingHost::FileChunkRead(const std::string& Name, std::vector<char>& Bytes) {
  // Only the name's last part: the folder it lies in is the player's own business (and a replay
  // that travels names no one's home folder).
  std::string Base = Name.substr(Name.rfind('/') + 1);
  if (Base.empty() || Base.size() > ReplayMaxName) Base = "file";
  ReplayEvent Event{SinceStart(), ReplayEvent::Kind::File, 0, 0, Base, Base.size()};
  Event.Bytes.append(Bytes.begin(), Bytes.end());
  Append(std::move(Event));
}
