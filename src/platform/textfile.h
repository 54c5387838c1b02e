// Text files with the old runtime's rules: lines end at CR (an LF just after it belongs to the line
// end), 0x1A ends the file, a line is at most 255 characters, written lines end in CR LF. A created
// file replaces the old one atomically when it is closed, where the folder allows it. Every failure
// but a tried open is the runtime's error report (RunError), which ends the program.
#pragma once

#include <cstddef>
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
  // Reading: the bytes taken from the file but not yet read.
  std::vector<char> Buffer;
  std::size_t BufferPos = 0;
  bool AtEnd = false;  // the file's end or its 0x1A has been met
  // Writing: the temporary file in the same folder that becomes Name at the close.
  std::string TempName;
  std::string Target;   // the file that TempName replaces: Name, or where its symbolic link leads
  std::string Pending;  // written lines not yet handed to the system
};

// Opens Name for reading. False, with nothing reported, when it cannot be opened (a folder counts
// as a file that cannot be opened).
bool TryOpenTextFile(TextFile& F, const std::string& Name);
// Opens Name for reading; a failure is the runtime's error report.
void OpenTextFile(TextFile& F, const std::string& Name);
// The next line, without its end. Past the end of the file every line reads as empty.
std::string ReadTextLine(TextFile& F);
// Creates Name afresh for writing. The lines go to a temporary file beside it, which replaces
// Name only when CloseTextFile has written and flushed it, so Name always holds either its old
// contents or the complete new ones. A Name that exists but may not be written fails at once,
// as emptying it in place would; so does a folder that takes no new file.
void CreateTextFile(TextFile& F, const std::string& Name);
// Writes Text and CR LF.
void WriteTextLine(TextFile& F, std::string_view Text);
void CloseTextFile(TextFile& F);
