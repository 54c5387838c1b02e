// The replay file: its writer and its reader. Every line is "<milliseconds> <event> <values>" with
// single spaces between; names and bytes are escaped so that a line holds no space, no control
// character and nothing outside ASCII.
#include "platform/replay.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Caps the decoded bytes of one file event, not their escaped length. The refusal in ParseEvent
// spells out 4096 as text, so both change together.
constexpr std::size_t MaxChunk = 4096;
// Bounds the value of a poll or wait event and the header's start number; larger ones are refused
// on reading.
constexpr std::uint64_t MaxCount = 1000000000;
constexpr char Hex[] = "0123456789ABCDEF";

struct EventWord {
  std::string_view Word;
  ReplayEvent::Kind What;
};
// One table serves both directions: WordOf looks up the word for a kind when writing, ParseEvent
// the kind for a word when reading. A new kind needs its entry here, or its line is written with
// "?" and cannot be read back.
constexpr EventWord Words[] = {
    {"seed", ReplayEvent::Kind::Seed},         {"clock", ReplayEvent::Kind::Clock},
    {"poll", ReplayEvent::Kind::Poll},         {"wait", ReplayEvent::Kind::Wait},
    {"move", ReplayEvent::Kind::Move},         {"buttons", ReplayEvent::Kind::Buttons},
    {"key", ReplayEvent::Kind::Key},           {"xkey", ReplayEvent::Kind::ExtendedKey},
    {"file", ReplayEvent::Kind::File},         {"exit", ReplayEvent::Kind::Exit},
    {"present", ReplayEvent::Kind::Present},   {"warp", ReplayEvent::Kind::Warp},
    {"graphics", ReplayEvent::Kind::Graphics},
};

// Shared by the writer and the parser, so that both agree on which lines end after the word.
bool TakesNoValue(ReplayEvent::Kind What) {
  return What == ReplayEvent::Kind::Present || What == ReplayEvent::Kind::Warp ||
         What == ReplayEvent::Kind::Graphics;
}

std::string_view WordOf(ReplayEvent::Kind What) {
  for (const EventWord& W : Words) {
    if (W.What == What) return W.Word;
  }
  return "?";
}

// "=" and then the bytes: the printable ASCII ones but % as themselves, the others as %XX.
void AppendEscaped(std::string& Out, std::string_view Bytes) {
  // The mark keeps the field from being empty when there are no bytes: nothing becomes "=", and "a
  // b%" becomes "=a%20b%25".
  Out.push_back('=');
  for (const char Ch : Bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and would index Hex out of its
    // bounds.
    const auto Byte = static_cast<unsigned char>(Ch);
    if (Byte > 0x20 && Byte < 0x7F && Byte != '%') {
      Out.push_back(Ch);
    } else {
      Out.push_back('%');
      Out.push_back(Hex[Byte >> 4]);
      Out.push_back(Hex[Byte & 15]);
    }
  }
}

// Lower-case digits give -1, so "%2f" is refused: the writer puts out upper case only, and each
// byte keeps one spelling.
int HexValue(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  return -1;
}

// The bytes of an escaped field, or nothing when it is not one.
std::optional<std::string> Unescape(std::string_view Field) {
  if (Field.empty() || Field[0] != '=') return std::nullopt;
  std::string Bytes;
  for (std::size_t I = 1; I < Field.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Field[I]);
    if (Byte == '%') {
      // Both digits must lie inside the field: in "=%4" the % is at 1 and the size is 3, so 3 >= 3
      // refuses it.
      if (I + 2 >= Field.size()) return std::nullopt;
      const int High = HexValue(Field[I + 1]);
      const int Low = HexValue(Field[I + 2]);
      if (High < 0 || Low < 0) return std::nullopt;
      // "%20" gives 32, a space, and passes; "%41" gives 65, the letter A, which must stand as
      // itself, and is refused.
      const auto Value = static_cast<unsigned char>(High * 16 + Low);
      // Each byte has one spelling, so that a file reads back as it was written.
      if (Value > 0x20 && Value < 0x7F && Value != '%') return std::nullopt;
      Bytes.push_back(static_cast<char>(Value));
      I += 2;
    } else if (Byte > 0x20 && Byte < 0x7F) {
      Bytes.push_back(static_cast<char>(Byte));
    } else {
      return std::nullopt;
    }
  }
  return Bytes;
}

// A decimal number without sign or leading zeros, at most Max.
std::optional<std::uint64_t> Number(std::string_view Field, std::uint64_t Max) {
  // "0" passes, while "" and "007" do not.
  if (Field.empty() || (Field.size() > 1 && Field[0] == '0')) return std::nullopt;
  std::uint64_t Value = 0;
  // from_chars takes no sign for an unsigned type, stops at the first character that is no digit
  // and reports overflow. Comparing End with the field's end is what refuses "12x".
  const auto [End, Err] = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
  if (Err != std::errc() || End != Field.data() + Field.size() || Value > Max) return std::nullopt;
  return Value;
}

// The views point into the text of Line, which must outlive them. Nothing is skipped: two spaces
// in a row give an empty field between them, and an empty line gives one empty field, so stray
// spaces end in a refusal by the caller.
std::vector<std::string_view> Fields(std::string_view Line) {
  std::vector<std::string_view> Out;
  std::size_t Start = 0;
  for (;;) {
    const std::size_t Space = Line.find(' ', Start);
    Out.push_back(Line.substr(Start, Space - Start));
    if (Space == std::string_view::npos) return Out;
    Start = Space + 1;
  }
}

// The lines of Text, each without its LF or CR LF; whether the last had a line end is not kept.
class LineReader {
 public:
  explicit LineReader(std::string_view Text) : Rest(Text) {}
  bool Next(std::string_view& Line) {
    // A final LF leaves nothing in Rest, so it brings no extra empty line; an empty line further
    // up is returned like the others.
    if (Rest.empty()) return false;
    ++Number;
    const std::size_t End = Rest.find('\n');
    Line = Rest.substr(0, End);
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    return true;
  }
  // The number of the line last returned, counted from 1; it stays put when Next finds no more.
  std::size_t Number = 0;

 private:
  std::string_view Rest;
};

ReplayParse Refuse(std::size_t Line, std::string_view Why) {
  return ReplayParse{false, "line " + std::to_string(Line) + ": " + std::string(Why)};
}

// The event of a line after the header, or the reason it is none.
std::optional<ReplayEvent> ParseEvent(std::string_view Line, std::string& Why) {
  const std::vector<std::string_view> F = Fields(Line);
  if (F.size() < 2) {
    Why = "an event is its milliseconds and a word, then its values";
    return std::nullopt;
  }
  ReplayEvent Event;
  // The whole 64-bit range is allowed here; that the times do not go back is checked in
  // ParseReplay, which knows the event before.
  const auto Ms = Number(F[0], std::numeric_limits<std::uint64_t>::max());
  if (!Ms) {
    Why = "the milliseconds are no plain decimal number";
    return std::nullopt;
  }
  Event.Ms = *Ms;
  const EventWord* Found = nullptr;
  for (const EventWord& W : Words) {
    if (W.Word == F[1]) Found = &W;
  }
  if (Found == nullptr) {
    // Cut to 20 characters, so that a long stray word does not fill the message.
    Why = "no event is called \"" + std::string(F[1].substr(0, 20)) + "\"";
    return std::nullopt;
  }
  Event.What = Found->What;
  using K = ReplayEvent::Kind;
  // Counts the milliseconds and the word too: 3 fields are one value, 4 are two and 2 are none.
  std::size_t Wanted = 3;
  if (Event.What == K::Move || Event.What == K::File) Wanted = 4;
  if (TakesNoValue(Event.What)) Wanted = 2;
  if (F.size() != Wanted) {
    Why = "\"" + std::string(Found->Word) + "\" takes " +
          (Wanted == 2   ? "no value"
           : Wanted == 3 ? "1 value"
                         : "2 values");
    return std::nullopt;
  }
  if (Wanted == 2) return Event;
  // The values' ranges: what the platform can give for each.
  std::uint64_t MaxA = 0;
  // For a move this bounds x only; y is checked further down. A file event leaves MaxA at 0 but
  // returns before it is used.
  switch (Event.What) {
    case K::Seed:
      MaxA = 0xFFFFFFFFu;
      break;
    case K::Clock:
      MaxA = std::numeric_limits<std::uint64_t>::max();
      break;
    case K::Poll:
    case K::Wait:
      MaxA = MaxCount;
      break;
    case K::Move:
      MaxA = 639;
      break;
    case K::Buttons:
      MaxA = 7;
      break;
    case K::Key:
    case K::ExtendedKey:
    case K::Exit:
      MaxA = 255;
      break;
    case K::File:
    case K::Present:
    case K::Warp:
    case K::Graphics:
      break;
  }
  if (Event.What == K::File) {
    // The limits below apply to the decoded bytes; escaped, a field can be up to three times as
    // long, plus its "=".
    const auto Name = Unescape(F[2]);
    const auto Bytes = Unescape(F[3]);
    if (!Name || Name->empty() || Name->size() > ReplayMaxName ||
        Name->find('/') != std::string::npos) {
      Why = "a file's name is \"=\" and one to 255 escaped bytes without \"/\"";
      return std::nullopt;
    }
    if (!Bytes || Bytes->size() > MaxChunk) {
      Why = "a file's chunk is \"=\" and at most 4096 escaped bytes";
      return std::nullopt;
    }
    // Name and contents share one string, and Split is where the name ends: "a.b" with the bytes
    // "xy" is kept as "a.bxy" with Split 3.
    Event.Split = Name->size();
    Event.Bytes = *Name + *Bytes;
    return Event;
  }
  const auto A = Number(F[2], MaxA);
  // A poll or wait of 0 is refused, as the range for these two starts at 1.
  if (!A || ((Event.What == K::Poll || Event.What == K::Wait) && *A == 0)) {
    Why = "\"" + std::string(Found->Word) + "\" takes a number from " +
          (Event.What == K::Poll || Event.What == K::Wait ? "1" : "0") + " to " +
          std::to_string(MaxA);
    return std::nullopt;
  }
  Event.A = *A;
  if (Event.What == K::Move) {
    const auto B = Number(F[3], 479);
    if (!B) {
      Why = "\"move\" takes x from 0 to 639 and y from 0 to 479";
      return std::nullopt;
    }
    Event.B = *B;
  }
  return Event;
}

}  // namespace

// The line comes without its line end, which WriteReplay adds. Ranges are not checked here;
// ParseEvent refuses a value outside them when the file is read.
std::string ReplayEventLine(const ReplayEvent& Event) {
  std::string Line = std::to_string(Event.Ms);
  Line.push_back(' ');
  Line += WordOf(Event.What);
  if (TakesNoValue(Event.What)) return Line;
  Line.push_back(' ');
  if (Event.What == ReplayEvent::Kind::File) {
    AppendEscaped(Line, Event.FileName());
    Line.push_back(' ');
    AppendEscaped(Line, Event.FileBytes());
    return Line;
  }
  Line += std::to_string(Event.A);
  if (Event.What == ReplayEvent::Kind::Move) Line += " " + std::to_string(Event.B);
  return Line;
}

// ParseReplay expects the header lines in exactly this order. The version is written unescaped, so
// it must be printable ASCII without spaces to be read back.
std::string WriteReplay(const ReplayLog& Log) {
  std::string Text = std::string(ReplayFormatLine) + "\n";
  Text += "program " + Log.ProgramVersion + "\n";
  Text += "seed " + std::to_string(Log.Seed) + "\n";
  Text += "level " + std::to_string(Log.Level) + "\n";
  Text += Log.Cut ? "recording cut\n" : "recording whole\n";
  Text += "start " + std::to_string(Log.Start) + "\n";
  for (const ReplayEvent& Event : Log.Events) Text += ReplayEventLine(Event) + "\n";
  Text += "end\n";
  return Text;
}

// Log is emptied first and filled while reading, so after a refusal it holds whatever came before
// the refused line. Use it only when the result says true.
ReplayParse ParseReplay(std::string_view Text, ReplayLog& Log) {
  Log = ReplayLog{};
  if (Text.size() > ReplayMaxBytes) {
    return Refuse(1, "the file is larger than a replay can be (" + std::to_string(ReplayMaxBytes) +
                         " bytes)");
  }
  LineReader Lines(Text);
  std::string_view Line;
  // Takes the next line, which must begin with Word and one space, and leaves the rest in Value, a
  // view into Text. Value is set only on success, so the callers test the result first.
  const auto Header = [&](std::string_view Word, std::string_view& Value) {
    if (!Lines.Next(Line) || Line.substr(0, Word.size() + 1) != std::string(Word) + " ") {
      return false;
    }
    Value = Line.substr(Word.size() + 1);
    return true;
  };
  if (!Lines.Next(Line) || Line != ReplayFormatLine) {
    return Refuse(1, "not a replay of this format (the first line is not \"" +
                         std::string(ReplayFormatLine) + "\")");
  }
  std::string_view Value;
  if (!Header("program", Value) || Value.empty() || Value.size() > ReplayMaxVersion ||
      Value.find_first_not_of("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                              "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~") != std::string_view::npos) {
    return Refuse(Lines.Number, "expected \"program\" and the version that recorded it");
  }
  Log.ProgramVersion = std::string(Value);
  std::optional<std::uint64_t> Seed;
  // The assignment sits inside the condition: Number runs only when the word matched, and an empty
  // result counts as a refusal.
  if (!Header("seed", Value) || !(Seed = Number(Value, 0xFFFFFFFFu))) {
    return Refuse(Lines.Number, "expected \"seed\" and a number from 0 to 4294967295");
  }
  Log.Seed = static_cast<std::uint32_t>(*Seed);
  std::optional<std::uint64_t> Level;
  if (!Header("level", Value) || !(Level = Number(Value, 3))) {
    return Refuse(Lines.Number, "expected \"level\" and a number from 0 to 3");
  }
  Log.Level = static_cast<int>(*Level);
  if (!Header("recording", Value) || (Value != "whole" && Value != "cut")) {
    return Refuse(Lines.Number, "expected \"recording whole\" or \"recording cut\"");
  }
  Log.Cut = Value == "cut";
  std::optional<std::uint64_t> Start;
  // How many events follow is not known yet, so only the general bound applies here; the line
  // number is kept for the check after the loop.
  if (!Header("start", Value) || !(Start = Number(Value, MaxCount))) {
    return Refuse(Lines.Number, "expected \"start\" and the number of the event shown first");
  }
  const std::size_t StartLine = Lines.Number;
  bool Ended = false;
  std::optional<std::uint32_t> FirstSeed;
  while (Lines.Next(Line)) {
    // Even an empty line counts: "end" with one LF passes, with two it is refused.
    if (Ended) return Refuse(Lines.Number, "nothing may follow \"end\"");
    if (Line.size() > ReplayMaxLine) return Refuse(Lines.Number, "the line is too long");
    if (Line == "end") {
      Ended = true;
      continue;
    }
    std::string Why;
    std::optional<ReplayEvent> Event = ParseEvent(Line, Why);
    if (!Event) return Refuse(Lines.Number, Why);
    // Equal times are allowed, since several events can fall in one millisecond.
    if (!Log.Events.empty() && Event->Ms < Log.Events.back().Ms) {
      return Refuse(Lines.Number, "the milliseconds go back");
    }
    // Only the first seed event must match the header; later ones may differ.
    if (Event->What == ReplayEvent::Kind::Seed && !FirstSeed) {
      FirstSeed = static_cast<std::uint32_t>(Event->A);
      if (*FirstSeed != Log.Seed) return Refuse(Lines.Number, "the first seed is not the header's");
    }
    Log.Events.push_back(std::move(*Event));
    // Lines runs parallel to Events: the entry at an index is the file line of the event at that
    // index.
    Log.Lines.push_back(Lines.Number);
  }
  if (!Ended) return Refuse(Lines.Number + 1, "the file ends before \"end\"");
  // A start equal to the number of events passes; it points just past the last one.
  if (*Start > Log.Events.size()) {
    return Refuse(StartLine, "the replay starts at event " + std::to_string(*Start) +
                                 " but has only " + std::to_string(Log.Events.size()));
  }
  Log.Start = static_cast<std::size_t>(*Start);
  if (!FirstSeed && Log.Seed != 0) return Refuse(3, "the header's seed is read by no event");
  return ReplayParse{true, {}};
}
