// Text files over POSIX descriptors, with the line rules of the old runtime and an atomic
// replacement for created files: the lines go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the old file, so a crash, a kill or a full disk leaves
// either the old file or the new one, never a half-written one.
#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/runtime.h"

namespace {

constexpr std::size_t ReadChunk = 4096;
constexpr std::size_t WriteChunk = 4096;
constexpr char EndOfFileMark = 0x1A;

std::string Cause(int Err) {
  return std::strerror(Err);
}

// The error number of a failed open, as the old runtime reported it.
int OpenErrorCode(int Err) {
  if (Err == ENOENT) return FileNotFound;
  if (Err == ENOTDIR) return PathNotFound;
  return FileAccessDenied;
}

// Closes the descriptor and forgets the file; a file being written loses its temporary file, so
// the old file stays as it was.
void Abandon(TextFile& F) {
  if (F.Handle >= 0) close(F.Handle);
  if (F.Mode == TextFile::FileMode::Writing && !F.TempName.empty()) unlink(F.TempName.c_str());
  F.Handle = -1;
  F.Mode = TextFile::FileMode::Closed;
  F.Buffer.clear();
  F.BufferPos = 0;
  F.AtEnd = false;
  F.TempName.clear();
  F.Pending.clear();
}

[[noreturn]] void Fail(TextFile& F, int Code, int Err) {
  const std::string Name = F.Name;
  Abandon(F);
  RunError(Code, Name, Cause(Err));
}

[[noreturn]] void FailNotOpen(const TextFile& F) {
  RunError(FileNotOpen, F.Name, "file not open");
}

// 0 when Name is open for reading, else the error number.
int OpenForReading(TextFile& F, const std::string& Name) {
  Abandon(F);
  F.Name = Name;
  const int Fd = open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return errno;
  // A folder opens on this system but not on the old one, and reads nothing but errors.
  struct stat Info {};
  if (fstat(Fd, &Info) != 0 || S_ISDIR(Info.st_mode)) {
    const int Err = S_ISDIR(Info.st_mode) ? EISDIR : errno;
    close(Fd);
    return Err;
  }
  F.Handle = Fd;
  F.Mode = TextFile::FileMode::Reading;
  return 0;
}

// The next byte without taking it, or -1 at the end of the file (also at its 0x1A).
int PeekByte(TextFile& F) {
  if (F.AtEnd) return -1;
  if (F.BufferPos >= F.Buffer.size()) {
    F.Buffer.resize(ReadChunk);
    F.BufferPos = 0;
    ssize_t Got = 0;
    do {
      Got = read(F.Handle, F.Buffer.data(), ReadChunk);
    } while (Got < 0 && errno == EINTR);
    if (Got < 0) Fail(F, DiskReadError, errno);
    F.Buffer.resize(static_cast<std::size_t>(Got));
    if (Got == 0) {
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

// Hands Bytes to the system, however many writes that takes; 0 or the error number.
int WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Put = write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return 0;
}

std::string FolderOf(const std::string& Name) {
  const auto Slash = Name.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Name.substr(0, Slash);
}

}  // namespace

TextFile::~TextFile() {
  Abandon(*this);
}

bool TryOpenTextFile(TextFile& F, const std::string& Name) {
  return OpenForReading(F, Name) == 0;
}

void OpenTextFile(TextFile& F, const std::string& Name) {
  const int Err = OpenForReading(F, Name);
  if (Err != 0) RunError(OpenErrorCode(Err), Name, Cause(Err));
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
  // Emptying the file in place, as the old runtime did, fails on a file we may not write; the
  // rename below would replace it all the same, so the file is asked first. The open changes
  // nothing, and O_NONBLOCK keeps a pipe of that name from holding us up.
  const int Probe = open(Name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (Probe >= 0) {
    close(Probe);
  } else if (errno != ENOENT) {
    const int Err = errno;
    RunError(OpenErrorCode(Err), Name, Cause(Err));
  }
  // A name that is a symbolic link keeps its link: the new file replaces the one it leads to, in
  // that file's folder, as writing through the link would.
  F.Target = Name;
  struct stat Link {};
  if (lstat(Name.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    if (char* Real = realpath(Name.c_str(), nullptr)) {
      F.Target = Real;
      free(Real);
    }
  }
  const auto Slash = F.Target.rfind('/');
  const std::string Base = Slash == std::string::npos ? F.Target : F.Target.substr(Slash + 1);
  const std::string Folder = FolderOf(F.Target);
  // A name of our own per process and attempt; O_EXCL never reuses a leftover of a killed run.
  static unsigned Attempt = 0;
  int Fd = -1;
  for (int Try = 0; Try < 100 && Fd < 0; ++Try) {
    F.TempName = Folder + "/" + Base + "." + std::to_string(getpid()) + "-" +
                 std::to_string(Attempt++) + ".tmp";
    Fd = open(F.TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && errno != EEXIST) break;
  }
  if (Fd < 0) {
    // A folder that takes no new file ends the save here, with the old table untouched: writing
    // it in place instead could leave it half written on a full disk.
    const int Err = errno;
    F.TempName.clear();
    RunError(OpenErrorCode(Err), Name, Cause(Err));
  }
  F.Handle = Fd;
  F.Mode = TextFile::FileMode::Writing;
  // The new file keeps the permissions of the one it replaces.
  struct stat Old {};
  if (stat(F.Target.c_str(), &Old) == 0 && S_ISREG(Old.st_mode)) {
    fchmod(Fd, Old.st_mode & 07777);
  }
}

void WriteTextLine(TextFile& F, std::string_view Text) {
  if (F.Mode != TextFile::FileMode::Writing) FailNotOpen(F);
  F.Pending.append(Text);
  F.Pending.append("\r\n");
  if (F.Pending.size() >= WriteChunk) {
    const int Err = WriteAll(F.Handle, F.Pending);
    if (Err != 0) Fail(F, DiskWriteError, Err);
    F.Pending.clear();
  }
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
  int Err = WriteAll(F.Handle, F.Pending);
  if (Err == 0 && fsync(F.Handle) != 0) Err = errno;
  if (Err != 0) Fail(F, DiskWriteError, Err);
  const int Result = close(F.Handle);
  F.Handle = -1;
  if (Result != 0 && errno != EINTR) Fail(F, DiskWriteError, errno);
  if (rename(F.TempName.c_str(), F.Target.c_str()) != 0) {
    Err = errno;
    Fail(F, Err == EISDIR || Err == EACCES || Err == EPERM ? FileAccessDenied : DiskWriteError,
         Err);
  }
  // The rename is part of the folder: flush that too, so the new name survives a power cut.
  // File systems that cannot flush a folder say EINVAL; the rename has happened all the same.
  F.TempName.clear();
  const std::string Name = F.Name;
  const std::string Folder = FolderOf(F.Target);
  Abandon(F);
  const int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    const int Synced = fsync(Dir);
    const int SyncErr = errno;
    close(Dir);
    if (Synced != 0 && SyncErr != EINVAL && SyncErr != EROFS) {
      RunError(DiskWriteError, Name, Cause(SyncErr));
    }
  }
}
