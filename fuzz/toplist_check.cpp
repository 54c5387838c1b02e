// The reading rules worked out a second time, plainly, on the bytes in memory, and compared with
// what the game's own reader makes of the same bytes on the disk.
#include "toplist_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

#include "besttimes/besttimes.h"
#include "besttimes/toplist_format.h"
#include "platform/runtime.h"

namespace {

using Lines = std::array<std::string, 7>;

// The six lines by the old runtime's rules: a line runs up to its CR, an LF right after the CR
// belongs to the line end, 0x1A ends the file, a line keeps its first 255 characters, and the
// lines missing at the end are empty.
Lines LinesByTheRules(std::string_view Bytes) {
  const auto End = Bytes.find('\x1A');
  if (End != std::string_view::npos) Bytes = Bytes.substr(0, End);
  Lines Out;
  for (int I = 1; I <= 6; ++I) {
    const auto Cr = Bytes.find('\r');
    const std::string_view Line = Bytes.substr(0, Cr);
    Out[static_cast<std::size_t>(I)] = std::string(Line.substr(0, 255));
    if (Cr == std::string_view::npos) {
      Bytes = {};
    } else {
      Bytes.remove_prefix(Cr + 1);
      if (!Bytes.empty() && Bytes.front() == '\n') Bytes.remove_prefix(1);
    }
  }
  return Out;
}

// The value of a time text: spaces skipped, then a whole number with an optional sign, nothing
// after it, within 16 bits; anything else is 0.
int TimeByTheRules(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty() || Text.front() == '+' || Text.front() == '-') return 0;
  long long Value = 0;
  const auto [Stop, Err] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Err == std::errc::result_out_of_range) return 0;
  if (Err != std::errc() || Stop != Text.data() + Text.size()) return 0;
  if (Negative) Value = -Value;
  return Value < -32768 || Value > 32767 ? 0 : static_cast<int>(Value);
}

bool WriteWhole(const std::string& Name, std::string_view Bytes) {
  const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) return false;
  while (!Bytes.empty()) {
    const ssize_t Put = write(Fd, Bytes.data(), Bytes.size());
    if (Put <= 0) break;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return close(Fd) == 0 && Bytes.empty();
}

std::string ReadWhole(const std::string& Name) {
  std::string Bytes;
  const int Fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return Bytes;
  char Chunk[4096];
  ssize_t Got = 0;
  while ((Got = read(Fd, Chunk, sizeof Chunk)) > 0)
    Bytes.append(Chunk, static_cast<std::size_t>(Got));
  close(Fd);
  return Bytes;
}

// The names in the current folder but "." and "..".
int NamesInFolder() {
  DIR* Dir = opendir(".");
  if (Dir == nullptr) return -1;
  int Count = 0;
  while (const dirent* Entry = readdir(Dir)) {
    const std::string_view N = Entry->d_name;
    if (N != "." && N != "..") ++Count;
  }
  closedir(Dir);
  return Count;
}

// Loads the table; the error that ended it, or empty.
std::string Load() {
  try {
    LoadBestTimes();
  } catch (const ProgramExit& Exit) {
    return "LoadBestTimes ended the program with code " + std::to_string(Exit.Code) + "\n";
  }
  return {};
}

std::string CompareLines(const char* When, const Lines& Expected) {
  std::string Broken;
  for (std::size_t I = 1; I <= 6; ++I) {
    if (BestTimesLines[I].size() > 255) {
      Broken += std::string(When) + ": line " + std::to_string(I) + " longer than 255\n";
    }
    if (BestTimesLines[I] != Expected[I]) {
      Broken += std::string(When) + ": line " + std::to_string(I) + " reads otherwise\n";
    }
  }
  return Broken;
}

}  // namespace

std::string CheckToplistBytes(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::string Name = "toplist.dat";
  if (!WriteWhole(Name, Bytes)) return "cannot write toplist.dat here\n";
  struct stat Before {};
  stat(Name.c_str(), &Before);

  BestTimesLines.fill("unread");
  std::string Broken = Load();
  if (!Broken.empty()) return Broken;
  const Lines Expected = LinesByTheRules(Bytes);
  Broken += CompareLines("read", Expected);

  // Reading never writes: the same file with the same bytes, and nothing beside it.
  struct stat After {};
  stat(Name.c_str(), &After);
  if (After.st_ino != Before.st_ino) Broken += "the read replaced the file\n";
  if (ReadWhole(Name) != Bytes) Broken += "the read changed the file\n";
  if (NamesInFolder() != 1) Broken += "the read left another file beside the table\n";

  // The time of every line, and of the whole input as one text.
  for (std::size_t I = 1; I <= 6; ++I) {
    if (TimeValue(BestTimesLines[I]) != TimeByTheRules(BestTimesLines[I])) {
      Broken += "line " + std::to_string(I) + " has the wrong time value\n";
    }
  }
  if (TimeValue(Bytes) != TimeByTheRules(Bytes)) Broken += "the input has the wrong time value\n";

  // The lines saved again: six lines of CR LF, which read back the same.
  std::string Written;
  for (std::size_t I = 1; I <= 6; ++I) Written += Expected[I] + "\r\n";
  try {
    SaveBestTimes();
  } catch (const ProgramExit& Exit) {
    return Broken + "SaveBestTimes ended the program with code " + std::to_string(Exit.Code) + "\n";
  }
  if (ReadWhole(Name) != Written) Broken += "the save wrote other bytes\n";
  // A file that the page takes as a table (CheckTableFile) is one the game writes: saved again it
  // stays byte for byte, and every time counts as the number it shows, never as a damaged 0.
  if (CheckTableFile(Bytes).Fault == TableFault::None) {
    if (Written != Bytes) Broken += "a file the check passed is not what the game writes\n";
    for (std::size_t I = 1; I <= 3; ++I) {
      int Shown = -1;
      std::from_chars(Expected[I].data(), Expected[I].data() + Expected[I].size(), Shown);
      if (TimeValue(Expected[I]) != Shown) {
        Broken += "line " + std::to_string(I) + " passed the check but is no time\n";
      }
    }
  }
  if (NamesInFolder() != 1) Broken += "the save left another file beside the table\n";
  BestTimesLines.fill("unread");
  const std::string Again = Load();
  if (!Again.empty()) return Broken + Again;
  Broken += CompareLines("read after the save", Expected);
  return Broken;
}
