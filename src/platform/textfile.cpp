// Text files over POSIX descriptors, with the line rules of the old runtime. A file is read in
// chunks as far as it reached when it was opened; a created file collects its lines and hands
// them whole to its replacement at the close.
//
// Nothing here may wait on anything but the disk: every name is looked at before it is opened,
// and only a regular file is opened (regularfile.h).
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/readings.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"

namespace {

constexpr std::size_t ReadChunk = 4096;
constexpr char EndOfFileMark = 0x1A;

// Closes the descriptor and forgets the file; a file being written loses its replacement, so the
// old file stays as it was.
void Abandon(TextFile& F) {
  if (F.Handle >= 0) close(F.Handle);
  F.Replacing.Abandon();
  F.Handle = -1;
  F.Mode = TextFile::FileMode::Closed;
  F.Buffer.clear();
  F.BufferPos = 0;
  F.Unread = 0;
  F.AtEnd = false;
  F.Pending.clear();
}

[[noreturn]] void Fail(TextFile& F, int Code, int Err) {
  const std::string Name = F.Name;
  Abandon(F);
  RunError(Code, Name, ErrorCause(Err));
}

[[noreturn]] void FailNotOpen(const TextFile& F) {
  RunError(FileNotOpen, F.Name, "file not open");
}

// 0 when Name is open for reading, else the error number.
int OpenForReading(TextFile& F, const std::string& Name) {
  Abandon(F);
  F.Name = Name;
  // The name first, links followed: anything but a regular file is not even opened.
  struct stat Info {};
  if (stat(Name.c_str(), &Info) != 0) return errno;
  if (!S_ISREG(Info.st_mode)) return KindError(Info.st_mode);
  // Then the file opened, in case another took its place in between.
  const int Fd = OpenRegular(Name, O_RDONLY, Info);
  if (Fd < 0) return errno;
  F.Handle = Fd;
  F.Mode = TextFile::FileMode::Reading;
  F.Unread = Info.st_size > 0 ? static_cast<std::uint64_t>(Info.st_size) : 0;
  return 0;
}

// The next byte without taking it, or -1 at the end of the file (also at its 0x1A).
int PeekByte(TextFile& F) {
  if (F.AtEnd) return -1;
  if (F.BufferPos >= F.Buffer.size()) {
    const std::size_t Wanted =
        F.Unread < ReadChunk ? static_cast<std::size_t>(F.Unread) : ReadChunk;
    F.Buffer.resize(Wanted);
    F.BufferPos = 0;
    ssize_t Got = 0;
    if (Wanted > 0) {
      do {
        Got = read(F.Handle, F.Buffer.data(), Wanted);
      } while (Got < 0 && errno == EINTR);
    }
    if (Got < 0) Fail(F, DiskReadError, errno);
    F.Buffer.resize(static_cast<std::size_t>(Got));
    F.Unread -= static_cast<std::uint64_t>(Got);
    // A replay's player may hand over the bytes the recorded run read here instead.
    if (ReadingsTap* Tap = CurrentReadingsTap()) Tap->FileChunkRead(F.Name, F.Buffer);
    if (F.Buffer.empty()) {
      F.AtEnd = true;
      return -1;
    }
  }
  const char Byte = F.Buffer[F.BufferPos];
  if (Byte == EndOfFileMark) {
    F.AtEnd = true;
    return -1;
  }
  return static_cast<unsigned char>(Byte);
}

int NextByte(TextFile& F) {
  const int Byte = PeekByte(F);
  if (Byte >= 0) ++F.BufferPos;
  return Byte;
}

}  // namespace

TextFile::~TextFile() {
  Abandon(*this);
}

bool TryOpenTextFile(TextFile& F, const std::string& Name, OpenFailure& Why) {
  const int Err = OpenForReading(F, Name);
  Why = Err == 0 ? OpenFailure::None : Err == ENOENT ? OpenFailure::Missing : OpenFailure::Refused;
  return Err == 0;
}

void OpenTextFile(TextFile& F, const std::string& Name) {
  const int Err = OpenForReading(F, Name);
  if (Err != 0) RunError(OpenErrorCode(Err), Name, ErrorCause(Err));
}

std::string ReadTextLine(TextFile& F) {
  if (F.Mode != TextFile::FileMode::Reading) FailNotOpen(F);
  std::string Line;
  for (;;) {
    const int Byte = NextByte(F);
    if (Byte < 0) break;
    if (Byte == '\r') {
      if (PeekByte(F) == '\n') NextByte(F);
      break;
    }
    // Characters past the line's capacity are skipped up to the line end.
    if (Line.size() < TextLineCapacity) Line.push_back(static_cast<char>(Byte));
  }
  return Line;
}

void CreateTextFile(TextFile& F, const std::string& Name) {
  Abandon(F);
  F.Name = Name;
  F.Replacing.Begin(Name);
  F.Mode = TextFile::FileMode::Writing;
}

void WriteTextLine(TextFile& F, std::string_view Text) {
  if (F.Mode != TextFile::FileMode::Writing) FailNotOpen(F);
  F.Pending.append(Text);
  F.Pending.append("\r\n");
}

void CloseTextFile(TextFile& F) {
  if (F.Mode == TextFile::FileMode::Reading) {
    const int Result = close(F.Handle);
    const int Err = errno;
    F.Handle = -1;
    if (Result != 0 && Err != EINTR) Fail(F, DiskReadError, Err);
    Abandon(F);
    return;
  }
  if (F.Mode != TextFile::FileMode::Writing) FailNotOpen(F);
  // The file is closed whichever way its replacement ends.
  F.Mode = TextFile::FileMode::Closed;
  F.Replacing.Finish(F.Pending);
  Abandon(F);
}
