// Text files over POSIX descriptors, with the line rules of the old runtime and an atomic
// replacement for created files: the lines go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the old file, so a crash, a kill or a full disk leaves
// either the old file or the new one, never a half-written one. Where the system offers it the
// temporary file has no name until it is complete, so a kill leaves nothing behind; a named one
// that a kill left is removed by the next save. Only where the folder refuses the temporary file
// or the rename is the existing file written in place, as the old runtime always wrote it.
//
// Nothing here may wait on anything but the disk: every name is looked at before it is opened,
// and only a regular file is opened (regularfile.h).
#include "platform/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/regularfile.h"
#include "platform/runtime.h"

namespace {

constexpr std::size_t ReadChunk = 4096;
constexpr char EndOfFileMark = 0x1A;
// The most symbolic links followed from the name to the file, as many as the system follows.
constexpr int MostLinks = 40;
constexpr const char* TemporarySuffix = ".tmp";

// The folder will not take a new file there (or will not let us replace the one that is there).
bool FolderRefuses(int Err) {
  return Err == EACCES || Err == EPERM || Err == EROFS;
}

// The system knows no unnamed files, or this file system does not.
bool NoUnnamedFiles(int Err) {
  return Err == EOPNOTSUPP || Err == EISDIR || Err == EINVAL || Err == ENOSYS;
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
  F.Unread = 0;
  F.AtEnd = false;
  F.Pending.clear();
  F.Target.clear();
  F.TargetExisted = false;
  F.TargetMode = 0;
  F.Unnamed = false;
  F.InPlace = false;
  F.TempName.clear();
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

// Hands Bytes to the system, however many writes that takes, and flushes them to the disk; 0 or
// the error number.
int WriteAndFlush(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Put = write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
  }
  return fsync(Fd) == 0 ? 0 : errno;
}

std::string FolderOf(const std::string& Name) {
  const auto Slash = Name.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return Name.substr(0, Slash);
}

std::string BaseOf(const std::string& Name) {
  const auto Slash = Name.rfind('/');
  return Slash == std::string::npos ? Name : Name.substr(Slash + 1);
}

// Where a name leads: the path at the end of its symbolic links, each link's text taken relative
// to the folder the link is in, and what stands there.
struct Destination {
  int Err = 0;  // the name leads nowhere a file can be: a loop, a folder that is a file, ...
  std::string Path;
  bool Exists = false;
  mode_t Kind = 0;
};

Destination FollowLinks(const std::string& Name) {
  Destination D;
  D.Path = Name;
  for (int Links = 0;; ++Links) {
    struct stat Info {};
    if (lstat(D.Path.c_str(), &Info) != 0) {
      // Nothing there: the file is made at this place.
      if (errno != ENOENT) D.Err = errno;
      return D;
    }
    if (!S_ISLNK(Info.st_mode)) {
      D.Exists = true;
      D.Kind = Info.st_mode;
      return D;
    }
    if (Links == MostLinks) {
      D.Err = ELOOP;
      return D;
    }
    std::string Text(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : PATH_MAX) + 1,
                     '\0');
    const ssize_t Length = readlink(D.Path.c_str(), Text.data(), Text.size());
    if (Length < 0) {
      D.Err = errno;
      return D;
    }
    // A link that grew in between: looked at again next time round.
    if (static_cast<std::size_t>(Length) >= Text.size()) continue;
    Text.resize(static_cast<std::size_t>(Length));
    D.Path = !Text.empty() && Text[0] == '/' ? Text : FolderOf(D.Path) + "/" + Text;
  }
}

// Name is "<Base>.<pid>-<n>.tmp", the name of one of our temporary files for Base; Pid the pid.
bool OurTemporaryName(std::string_view Name, const std::string& Base, pid_t& Pid) {
  if (Name.size() <= Base.size() + 1 || Name.substr(0, Base.size()) != Base ||
      Name[Base.size()] != '.') {
    return false;
  }
  Name.remove_prefix(Base.size() + 1);
  const std::string_view Suffix = TemporarySuffix;
  if (Name.size() <= Suffix.size() || Name.substr(Name.size() - Suffix.size()) != Suffix) {
    return false;
  }
  Name.remove_suffix(Suffix.size());
  const auto Dash = Name.find('-');
  if (Dash == std::string_view::npos || Dash == 0 || Dash + 1 == Name.size()) return false;
  long long Value = 0;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    if (I == Dash) continue;
    if (Name[I] < '0' || Name[I] > '9') return false;
    if (I < Dash && Value <= INT_MAX) Value = Value * 10 + (Name[I] - '0');
  }
  if (Value <= 0 || Value > INT_MAX) return false;
  Pid = static_cast<pid_t>(Value);
  return true;
}

// Removes the temporary files of Base that our earlier saves left in Folder when they were
// killed: names of our exact pattern, regular files of the current user, whose process is gone.
// Nobody else's file is touched.
void RemoveLeftovers(const std::string& Folder, const std::string& Base) {
  DIR* Dir = opendir(Folder.c_str());
  if (Dir == nullptr) return;
  const int DirFd = dirfd(Dir);
  while (const dirent* Entry = readdir(Dir)) {
    pid_t Pid = 0;
    if (!OurTemporaryName(Entry->d_name, Base, Pid) || Pid == getpid()) continue;
    struct stat Info {};
    if (fstatat(DirFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(Info.st_mode) || Info.st_uid != geteuid()) continue;
    if (kill(Pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(DirFd, Entry->d_name, 0);
  }
  closedir(Dir);
}

// The next name of our own for a temporary file beside F.Target, one per process and attempt.
std::string NextTemporaryName(const TextFile& F) {
  static unsigned Attempt = 0;
  return FolderOf(F.Target) + "/" + BaseOf(F.Target) + "." + std::to_string(getpid()) + "-" +
         std::to_string(Attempt++) + TemporarySuffix;
}

// A new named temporary file beside F.Target; the descriptor, or -1 with errno set. O_EXCL never
// reuses a leftover of a killed run.
int CreateNamedTemporary(TextFile& F) {
  for (int Try = 0; Try < 100; ++Try) {
    const std::string Name = NextTemporaryName(F);
    const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      F.TempName = Name;
      if (F.TargetExisted) fchmod(Fd, F.TargetMode);
      return Fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file Fd the name Path; false with errno set (EEXIST: the name is taken).
bool LinkUnnamed(int Fd, const std::string& Path) {
  char Proc[64];
  std::snprintf(Proc, sizeof Proc, "/proc/self/fd/%d", Fd);
  if (linkat(AT_FDCWD, Proc, AT_FDCWD, Path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc: the system's own way, which only a privileged process may take.
  const int ProcErr = errno;
  if (linkat(Fd, "", AT_FDCWD, Path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != EEXIST) errno = ProcErr;
  return false;
}

// Flushes the folder, so that a rename or a new name in it survives a power cut. File systems
// that cannot flush a folder say EINVAL; the change has happened all the same.
void FlushFolder(const std::string& Name, const std::string& Folder) {
  const int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir < 0) return;
  const int Synced = fsync(Dir);
  const int SyncErr = errno;
  close(Dir);
  if (Synced != 0 && SyncErr != EINVAL && SyncErr != EROFS) {
    RunError(DiskWriteError, Name, ErrorCause(SyncErr));
  }
}

// The folder takes no new file, or will not let us replace the table that is there: the lines go
// into the existing file itself, emptied first, the way the table has always been written. It is
// opened by its name, links and all, and never created.
void RewriteInPlace(TextFile& F) {
  if (F.Handle >= 0) close(F.Handle);
  F.Handle = -1;
  struct stat Info {};
  const int Fd = OpenRegular(F.Name, O_WRONLY | O_TRUNC, Info);
  if (Fd < 0) {
    const int Err = errno;
    Fail(F, OpenErrorCode(Err), Err);
  }
  F.Handle = Fd;
  const int Err = WriteAndFlush(Fd, F.Pending);
  if (Err != 0) Fail(F, DiskWriteError, Err);
  F.Handle = -1;
  if (close(Fd) != 0 && errno != EINTR) Fail(F, DiskWriteError, errno);
  Abandon(F);
}

// Gives the complete unnamed file a name: the table's own when it was not there (the link fails
// if anything took that name meanwhile), else a temporary one for the rename. False when the
// system cannot name it, and the lines must go to a named file after all.
bool NameUnnamed(TextFile& F, bool& Installed) {
  Installed = false;
  if (!F.TargetExisted) {
    if (LinkUnnamed(F.Handle, F.Target)) {
      Installed = true;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  for (int Try = 0; Try < 100; ++Try) {
    const std::string Name = NextTemporaryName(F);
    if (LinkUnnamed(F.Handle, Name)) {
      F.TempName = Name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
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
  // A symbolic link keeps its link: the file at its end takes the lines, in that file's folder,
  // as writing through the link would; a link that leads nowhere gets its file made there. Only
  // a regular file is ever replaced.
  const Destination To = FollowLinks(Name);
  if (To.Err != 0) RunError(OpenErrorCode(To.Err), Name, ErrorCause(To.Err));
  if (To.Exists && !S_ISREG(To.Kind))
    RunError(FileAccessDenied, Name, ErrorCause(KindError(To.Kind)));
  F.Target = To.Path;
  // Emptying the file in place, as the old runtime did, fails on a file we may not write; the
  // rename below would replace it all the same, so the system is asked first, through the name
  // as the old runtime opened it. The open changes nothing.
  struct stat Old {};
  const int Probe = OpenRegular(Name, O_WRONLY, Old);
  if (Probe >= 0) {
    close(Probe);
    F.TargetExisted = true;
    F.TargetMode = Old.st_mode & 07777;
  } else if (errno != ENOENT) {
    const int Err = errno;
    RunError(OpenErrorCode(Err), Name, ErrorCause(Err));
  }
  RemoveLeftovers(FolderOf(F.Target), BaseOf(F.Target));
  F.Mode = TextFile::FileMode::Writing;
  // An unnamed file in the target's folder, named only when it is complete.
  int Fd = open(FolderOf(F.Target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    F.Unnamed = true;
    if (F.TargetExisted) fchmod(Fd, F.TargetMode);
  } else if (NoUnnamedFiles(errno)) {
    Fd = CreateNamedTemporary(F);
  }
  if (Fd < 0) {
    const int Err = errno;
    // A folder that takes no new file still lets a table that is there be written in place.
    if (FolderRefuses(Err) && F.TargetExisted) {
      F.InPlace = true;
      return;
    }
    Fail(F, OpenErrorCode(Err), Err);
  }
  F.Handle = Fd;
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
  if (F.InPlace) {
    RewriteInPlace(F);
    return;
  }
  int Err = WriteAndFlush(F.Handle, F.Pending);
  if (Err != 0) Fail(F, DiskWriteError, Err);
  const std::string Name = F.Name;
  const std::string Folder = FolderOf(F.Target);
  if (F.Unnamed) {
    bool Installed = false;
    if (!NameUnnamed(F, Installed)) {
      // The system made the file but cannot name it: the lines go to a named one instead.
      close(F.Handle);
      F.Handle = -1;
      F.Unnamed = false;
      F.Handle = CreateNamedTemporary(F);
      if (F.Handle < 0) {
        Err = errno;
        if (FolderRefuses(Err) && F.TargetExisted) {
          RewriteInPlace(F);
          return;
        }
        Fail(F, OpenErrorCode(Err), Err);
      }
      Err = WriteAndFlush(F.Handle, F.Pending);
      if (Err != 0) Fail(F, DiskWriteError, Err);
    } else if (Installed) {
      Abandon(F);
      FlushFolder(Name, Folder);
      return;
    }
  }
  const int Result = close(F.Handle);
  F.Handle = -1;
  if (Result != 0 && errno != EINTR) Fail(F, DiskWriteError, errno);
  // Whatever took the table's place meanwhile is replaced only if it is a regular file too.
  struct stat Now {};
  if (lstat(F.Target.c_str(), &Now) == 0 && !S_ISREG(Now.st_mode)) {
    Fail(F, FileAccessDenied, KindError(Now.st_mode));
  }
  if (rename(F.TempName.c_str(), F.Target.c_str()) != 0) {
    Err = errno;
    // A sticky folder lets us make files but not replace another user's table: that table is
    // written in place, as the player could always write it.
    if ((Err == EACCES || Err == EPERM) && F.TargetExisted) {
      unlink(F.TempName.c_str());
      F.TempName.clear();
      RewriteInPlace(F);
      return;
    }
    Fail(F, Err == EISDIR || Err == EACCES || Err == EPERM ? FileAccessDenied : DiskWriteError,
         Err);
  }
  F.TempName.clear();
  Abandon(F);
  FlushFolder(Name, Folder);
}
