// Putting a file's bytes on the disk: every byte handed over and flushed, a write past the
// file-size limit an error rather than the end of the program, and the names of our temporary
// files, which nobody can take before us.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>

// Hands Bytes to the system, however many writes that takes, and flushes them to the disk; 0 or
// the error number.
int WriteAndFlush(int Fd, std::string_view Bytes);

// While one lives, SIGXFSZ is ignored, so that a write past the file-size limit (ulimit -f) fails
// with EFBIG and the error report comes, where the signal would end the program in mid-write. The
// old disposition comes back at its end, also when the error report unwinds through it.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
  ~FileSizeSignalIgnored();

 private:
  struct sigaction Old {};
  bool Saved = false;
};

// What every temporary file of ours ends in.
inline constexpr std::string_view TemporarySuffix = ".tmp";

// A new name for a temporary file beside Target: "<file>.<pid>-<16 hex digits>.tmp", the digits
// random, so that another user who knows our pid cannot take the names first; the pid tells a
// leftover of a killed run from one of a run still going.
std::string TemporaryNameBeside(const std::string& Target);
