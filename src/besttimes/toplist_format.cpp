// The check of a file offered as toplist.dat against what the game writes.
#include "besttimes/toplist_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool IsTime(std::string_view Line) {
  if (Line.empty() || Line.size() > 5) return false;
  std::int32_t Value = 0;
  for (const char Ch : Line) {
    if (Ch < '0' || Ch > '9') return false;
    Value = Value * 10 + (Ch - '0');
  }
  return Value <= LongestTime;
}

bool IsName(std::string_view Line) {
  if (Line.size() > NameCapacity) return false;
  for (const char Ch : Line) {
    if (!IsNameByte(static_cast<unsigned char>(Ch))) return false;
  }
  return true;
}

}  // namespace

TableCheck CheckTableFile(std::string_view Bytes) {
  if (Bytes.empty()) return {TableFault::Empty, 0};
  if (Bytes.size() > TableFileCapacity) return {TableFault::TooLarge, 0};
  std::array<std::string_view, 6> Lines;
  std::size_t Start = 0;
  for (int Line = 1; Line <= 6; ++Line) {
    const std::size_t End = Bytes.find("\r\n", Start);
    if (End == std::string_view::npos) return {TableFault::NotSixLines, Line};
    const std::string_view Text = Bytes.substr(Start, End - Start);
    // A lone CR or LF would end a line of its own for some reader, and the game writes neither.
    if (Text.find_first_of("\r\n") != std::string_view::npos) {
      return {TableFault::NotSixLines, Line};
    }
    Lines[static_cast<std::size_t>(Line - 1)] = Text;
    Start = End + 2;
  }
  if (Start != Bytes.size()) return {TableFault::NotSixLines, 0};
  for (int Line = 1; Line <= 3; ++Line) {
    if (!IsTime(Lines[static_cast<std::size_t>(Line - 1)])) return {TableFault::NotATime, Line};
  }
  for (int Line = 4; Line <= 6; ++Line) {
    if (!IsName(Lines[static_cast<std::size_t>(Line - 1)])) return {TableFault::NotAName, Line};
  }
  return {};
}
