// A replay: everything a run of the program read from the platform, in the order it read it, with
// the milliseconds since the recording began: the time-of-day readings that seed the generator,
// the clock's readings, the host's pumps and the pointer, buttons and keys each one brought, and
// the bytes of the files read. The same readings in the same order give the same run, pixel for
// pixel. The file is text of our own (docs/REPLAY.md has its grammar).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ReplayEvent {
  enum class Kind : std::uint8_t {
    Seed,         // a time-of-day reading in hundredths of a second: A
    Clock,        // a steady-clock reading in milliseconds: A
    Poll,         // A pumps that did not wait; only the last may bring the inputs after it
    Wait,         // A pumps that waited; only the last may bring the inputs after it
    Move,         // the pointer now at (A, B)
    Buttons,      // the buttons now held: A
    Key,          // a key with a character: its code-page byte A
    ExtendedKey,  // a key without one: its scan code A
    File,         // a chunk of the file named Bytes' first Split bytes: the rest (empty: its end)
    Exit,         // the host ended the program at that pump with exit code A (a closed window)
    // The host posted the inputs after it while it presented a frame, followed the pointer's warp
    // or entered or left graphics mode (the window, laid out anew, finds the pointer elsewhere).
    Present,
    Warp,
    Graphics,
  };
  std::uint64_t Ms = 0;
  Kind What = Kind::Poll;
  std::uint64_t A = 0;
  std::uint64_t B = 0;
  // A file's name and then its bytes, one after the other, so that an event holds one string.
  std::string Bytes;
  std::size_t Split = 0;

  std::string_view FileName() const { return std::string_view(Bytes).substr(0, Split); }
  std::string_view FileBytes() const { return std::string_view(Bytes).substr(Split); }
};

// What the host posted to the program: the pointer, the buttons, a key, or the end of the program.
inline bool IsInputEvent(ReplayEvent::Kind What) {
  return What == ReplayEvent::Kind::Move || What == ReplayEvent::Kind::Buttons ||
         What == ReplayEvent::Kind::Key || What == ReplayEvent::Kind::ExtendedKey ||
         What == ReplayEvent::Kind::Exit;
}

struct ReplayLog {
  std::string ProgramVersion;  // the version of the program that recorded it
  // The side panel's credit line that named the platform it was recorded on, in code-page bytes
  // (the desktop's "SDL2 alapon", the page's "WebAssembly"): a replay shows it wherever it plays.
  std::string Credit;
  std::uint32_t Seed = 0;  // the first seed reading of the events (0 when there is none)
  int Level = 0;           // the level of the field shown from Start: 1 to 3 preset, 0 custom
  bool Cut = false;        // the log reached its bound and stopped there
  // The event the replay is shown from: a player serves the events before it at once and shows
  // nothing of them. A best time's replay starts at its field's seed; a whole run's at 0.
  std::size_t Start = 0;
  std::vector<ReplayEvent> Events;
  // The line of the file each event came from (a parsed log only; empty for a recorded one).
  std::vector<std::size_t> Lines;
};

// The largest replay file: a recording stops before its log would pass it.
inline constexpr std::size_t ReplayMaxBytes = 4u << 20;
// The longest line: a file's chunk (4096 bytes, each at most three characters) and its name.
inline constexpr std::size_t ReplayMaxLine = 16384;
// The longest file name (the name's last part, as the program gave it) and program version.
inline constexpr std::size_t ReplayMaxName = 255;
inline constexpr std::size_t ReplayMaxVersion = 32;
// The longest credit line: the side panel's lines hold 14 characters.
inline constexpr std::size_t ReplayMaxCredit = 14;
// The first line, which names the format and its version.
inline constexpr std::string_view ReplayFormatLine = "vordelimus-replay 1";

// One event's line, without its line end.
std::string ReplayEventLine(const ReplayEvent& Event);
// The whole file, every line ended by LF.
std::string WriteReplay(const ReplayLog& Log);

struct ReplayParse {
  bool Ok = false;
  std::string Error;  // "line 7: ...", when not Ok
};
// Reads a replay file (lines ended by LF or CR LF). Anything but the grammar is refused with the
// number of the first line that breaks it; nothing throws.
ReplayParse ParseReplay(std::string_view Text, ReplayLog& Log);
