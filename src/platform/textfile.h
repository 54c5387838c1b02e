// Text files with the old runtime's rules: lines end at CR (an LF just after it belongs to the line
// end), 0x1A ends the file, a line is at most 255 characters, written lines end in CR LF. Only a
// regular file is read or written: a pipe, a device, a socket or a folder of that name (also at
// the end of its symbolic links) is an error, never opened in a way that could wait and never
// replaced. A created file replaces the old one whole when it is closed (replacement.h). Every
// failure but a tried open is the runtime's error report (RunError), which ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replacement.h"

// The longest line a read gives; the rest of a longer line is skipped.
inline constexpr std::size_t TextLineCapacity = 255;

struct TextFile {
  enum class FileMode { Closed, Reading, Writing };

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file still open when it goes out of scope is closed; a file being written is abandoned, so
  // the old file stays.
  ~TextFile();

  std::string Name;  // as the program named it; error reports show this name
  FileMode Mode = FileMode::Closed;
  int Handle = -1;
  // Reading: the bytes taken from the file but not yet read, and how many the file has left of
  // the size it had when it was opened (a file that grows meanwhile is not chased).
  std::vector<char> Buffer;
  std::size_t BufferPos = 0;
  std::uint64_t Unread = 0;
  bool AtEnd = false;  // the file's end or its 0x1A has been met
  // Writing: every line written, handed to the system at the close, and the file's replacement.
  std::string Pending;
  FileReplacement Replacing;
};

// Why a tried open failed.
enum class OpenFailure {
  None,
  Missing,  // no file of that name (also a symbolic link that leads nowhere)
  Refused,  // it is there but cannot be opened for reading, or it is no regular file
};

// Opens Name for reading. False, with nothing reported, when it cannot be opened; Why tells a name
// that does not exist from one that cannot be opened.
bool TryOpenTextFile(TextFile& F, const std::string& Name, OpenFailure& Why);
// Opens Name for reading; a failure is the runtime's error report.
void OpenTextFile(TextFile& F, const std::string& Name);
// The next line, without its end. Past the end of the file every line reads as empty.
std::string ReadTextLine(TextFile& F);
// Creates Name afresh for writing: its replacement begins (FileReplacement::Begin, links,
// leftovers and all). A Name that exists but may not be written fails at once, as emptying it in
// place would.
void CreateTextFile(TextFile& F, const std::string& Name);
// Writes Text and CR LF.
void WriteTextLine(TextFile& F, std::string_view Text);
// Closes the file. A created one replaces the old file with every line written, so that the
// file holds either its old contents or the complete new ones.
void CloseTextFile(TextFile& F);
