// Text files with the old runtime's rules: lines end at CR (an LF just after it belongs to the line
// end), 0x1A ends the file, a line is at most 255 characters, written lines end in CR LF. Only a
// regular file is read or written: a pipe, a device, a socket or a folder of that name (also at
// the end of its symbolic links) is an error, never opened in a way that could wait and never
// replaced. A created file replaces the old one atomically when it is closed, or is written in
// place where the folder takes no new file. Every failure but a tried open is the runtime's error
// report (RunError), which ends the program.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // Writing: every line written, handed to the system at the close.
  std::string Pending;
  std::string Target;          // the file the lines replace: Name, or where its links lead
  bool TargetExisted = false;  // Target was there at the creation (else it is made new)
  mode_t TargetMode = 0;       // its permissions, which the new file keeps
  bool Unnamed = false;        // Handle is a temporary file that has no name yet
  bool InPlace = false;        // the folder takes no new file: the close rewrites Target itself
  std::string TempName;        // the named temporary file beside Target, while it exists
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
// Creates Name afresh for writing. A symbolic link keeps its link: the file at its end (which
// may not exist yet) takes the lines. They go to a temporary file beside that file, which replaces
// it only when CloseTextFile has written and flushed it, so the file always holds either its old
// contents or the complete new ones. Where the folder refuses the temporary file or the
// replacement, the close writes the existing file in place instead. A Name that exists but may
// not be written fails at once, as emptying it in place would.
void CreateTextFile(TextFile& F, const std::string& Name);
// Writes Text and CR LF.
void WriteTextLine(TextFile& F, std::string_view Text);
void CloseTextFile(TextFile& F);
