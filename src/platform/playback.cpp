// The player: each read of the program takes the log's next event, which must be the same kind of
// reading; the inputs after a pump's line are posted at the last pump of that line, as the
// recorded host posted them.
#include "platform/playback.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/readings.h"
#include "platform/replay.h"
#include "platform/runtime.h"

namespace {

// The words complete the mismatch message of Expect, after "where the replay has", and Pump also
// uses them for what the program reads. The switch has no default, so a compiler can warn about a
// kind that is not listed.
std::string_view Reading(ReplayEvent::Kind What) {
  switch (What) {
    case ReplayEvent::Kind::Seed:
      return "the time of day";
    case ReplayEvent::Kind::Clock:
      return "the clock";
    case ReplayEvent::Kind::Poll:
      return "a pump that does not wait";
    case ReplayEvent::Kind::Wait:
      return "a pump that waits";
    case ReplayEvent::Kind::File:
      return "a file";
    case ReplayEvent::Kind::Present:
    case ReplayEvent::Kind::Warp:
    case ReplayEvent::Kind::Graphics:
      return "what the host posted outside a pump";
    case ReplayEvent::Kind::Move:
    case ReplayEvent::Kind::Buttons:
    case ReplayEvent::Kind::Key:
    case ReplayEvent::Kind::ExtendedKey:
    case ReplayEvent::Kind::Exit:
      return "an input";
  }
  return "?";
}

}  // namespace

void ResetPlatformForReplay() {
  if (GraphicsActive()) CloseGraph();
  ResetMouseDriverState();
  ClearKeyBuffer();
  GotoXY(1, 1);
  TextColor(7);
  SetRandomSeed(0);
}

// The log is held by reference and the presenter by plain pointer, so both must outlive the
// player. Installing the tap here is what routes file chunks to FileChunkRead.
ReplayHost::ReplayHost(const ReplayLog& TheLog, Host* ThePresenter)
    : Log(TheLog), Presenter(ThePresenter) {
  SetReadingsTap(this);
}

ReplayHost::~ReplayHost() {
  // A tap installed after this one stays in place.
  if (CurrentReadingsTap() == this) SetReadingsTap(nullptr);
}

std::uint64_t ReplayHost::NextMs() const {
  if (Log.Events.empty()) return 0;
  return Log.Events[Next < Log.Events.size() ? Next : Log.Events.size() - 1].Ms;
}

// Next does not move here: the caller steps past the event once it is served. That lets Pump take
// the same line many times, and after a mismatch Served() still points at the event that did not
// fit.
const ReplayEvent& ReplayHost::Expect(ReplayEvent::Kind What, std::string_view Read) {
  if (Next == Log.Events.size()) throw ReplayEnded{};
  const ReplayEvent& Event = Log.Events[Next];
  if (Event.What != What) {
    const std::size_t Line = Next < Log.Lines.size() ? Log.Lines[Next] : 0;
    throw ReplayMismatch{Line, "the program reads " + std::string(Read) + " where the replay has " +
                                   std::string(Reading(Event.What))};
  }
  return Event;
}

void ReplayHost::PostInputs() {
  while (Next < Log.Events.size() && IsInputEvent(Log.Events[Next].What)) {
    // Next moves before the event is acted on, so an Exit counts as served although the throw
    // below leaves the loop.
    const ReplayEvent& Input = Log.Events[Next++];
    switch (Input.What) {
      case ReplayEvent::Kind::Move:
        PostMouseMotion(static_cast<int>(Input.A), static_cast<int>(Input.B));
        break;
      case ReplayEvent::Kind::Buttons:
        PostMouseButtons(static_cast<int>(Input.A));
        break;
      case ReplayEvent::Kind::Key:
      case ReplayEvent::Kind::ExtendedKey:
        PostKey(static_cast<unsigned char>(Input.A), Input.What == ReplayEvent::Kind::ExtendedKey);
        break;
      case ReplayEvent::Kind::Exit:
        // The exception passes through Pump or the other host call into the program, just as the
        // recorded host's own exit did; events after it stay unserved.
        throw ProgramExit{static_cast<int>(Input.A)};
      default:
        break;
    }
  }
}

void ReplayHost::PostInputsOf(ReplayEvent::Kind Marker) {
  // The recorder writes a marker only when an input arrived during the call, so a missing marker
  // is normal and raises no mismatch.
  if (Next == Log.Events.size() || Log.Events[Next].What != Marker) return;
  ++Next;
  PostInputs();
}

// One line stands for A pumps in a row. With A = 3 the first call sets PumpsLeft to 3 and leaves
// 2, the second leaves 1, and the third reaches 0, steps past the line and posts its inputs. Until
// then Next stays on the line, so any other reading in between is a mismatch.
void ReplayHost::Pump(bool Wait) {
  const ReplayEvent& Event =
      Expect(Wait ? ReplayEvent::Kind::Wait : ReplayEvent::Kind::Poll,
             Reading(Wait ? ReplayEvent::Kind::Wait : ReplayEvent::Kind::Poll));
  if (PumpsLeft == 0) PumpsLeft = Event.A;
  if (--PumpsLeft > 0) return;
  ++Next;
  PostInputs();
}

void ReplayHost::Present() {
  // Without a presenter the frame is dropped, as a host's present takes it: the program's next
  // reads depend on whether its frame is still to be shown.
  if (Presenter != nullptr && !BeforeStart()) {
    // The presenter saw none of the frames before: the first it sees is the whole screen.
    if (!Shown) MarkChanged(PixelRect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
    Shown = true;
    Presenter->Present();
  } else {
    TakeChangedRects();
  }
  // The frame goes out first, since the recorded inputs arrived while the host was presenting.
  PostInputsOf(ReplayEvent::Kind::Present);
}

std::uint64_t ReplayHost::Milliseconds() {
  const ReplayEvent& Event = Expect(ReplayEvent::Kind::Clock, "the clock");
  ++Next;
  // A is the recorded host's clock as the program saw it; Ms counts from the recording's start and
  // serves only for pacing.
  return Event.A;
}

std::uint32_t ReplayHost::TimeOfDayCentiseconds() {
  const ReplayEvent& Event = Expect(ReplayEvent::Kind::Seed, "the time of day");
  ++Next;
  return static_cast<std::uint32_t>(Event.A);
}

void ReplayHost::WarpPointer(int X, int Y) {
  if (Presenter != nullptr && !BeforeStart()) Presenter->WarpPointer(X, Y);
  PostInputsOf(ReplayEvent::Kind::Warp);
}

void ReplayHost::GraphicsModeChanged(bool On) {
  // Mode changes reach the presenter even before the log's Start, unlike frames and warps, so it
  // already knows the mode when the first frame comes.
  if (Presenter != nullptr) Presenter->GraphicsModeChanged(On);
  PostInputsOf(ReplayEvent::Kind::Graphics);
}

void ReplayHost::LineInputChanged(bool Reading) {
  if (Presenter != nullptr) Presenter->LineInputChanged(Reading);
}

std::string_view ReplayHost::PlatformCredit() const {
  // The panel names the platform the game was played on, wherever it is watched.
  if (!Log.Credit.empty()) return Log.Credit;
  return Presenter != nullptr ? Presenter->PlatformCredit() : DesktopCredit;
}

// Each chunk read takes one event, the empty chunk at a file's end included, so the program must
// read in the same number of chunks. What the disk gave is overwritten.
void ReplayHost::FileChunkRead(const std::string& Name, std::vector<char>& Bytes) {
  const ReplayEvent& Event = Expect(ReplayEvent::Kind::File, "a file");
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name:
  // "data/a.txt" and "a.txt" both give "a.txt".
  const std::string Base = Name.substr(Name.rfind('/') + 1);
  if (Event.FileName() != Base) {
    const std::size_t Line = Next < Log.Lines.size() ? Log.Lines[Next] : 0;
    throw ReplayMismatch{Line, "the program reads the file " + Base + " where the replay has " +
                                   std::string(Event.FileName())};
  }
  const std::string_view Recorded = Event.FileBytes();
  Bytes.assign(Recorded.begin(), Recorded.end());
  ++Next;
}
