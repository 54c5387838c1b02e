// Whole-file replacement over POSIX descriptors. Where the system offers it the temporary file
// has no name until it is complete (O_TMPFILE, named by linkat), so a kill leaves nothing behind;
// a named one ("<file>.<pid>-<random hex>.tmp") that a kill left is removed by the next
// replacement of that file. The new contents are flushed before the rename and the folder after
// it. While the bytes are written, SIGXFSZ is ignored: a write past the file-size limit fails with
// EFBIG and the error report comes, instead of the signal ending the program in mid-write.
#include "platform/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/filebytes.h"
#include "platform/links.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"

struct FileReplacement::State {
  std::string Name;            // as the program named it; error reports show this name
  std::string Target;          // the file replaced: Name, or where its links lead
  bool TargetExisted = false;  // Target was there at the beginning (else it is made new)
  mode_t TargetMode = 0;       // its permissions, which the new file keeps
  dev_t TargetDevice = 0;      // the file Target was at the beginning, by device and inode: the
  ino_t TargetInode = 0;       // only one the in-place rewrite ever writes
  int Handle = -1;             // the temporary file
  bool Unnamed = false;        // Handle is a temporary file that has no name yet
  bool InPlace = false;        // the folder takes no new file: the finish rewrites Target itself
  std::string TempName;        // the named temporary file beside Target, while it exists
};

namespace {

using State = FileReplacement::State;

ReplacementObserver Observer = nullptr;

// The folder will not take a new file there (or will not let us replace the one that is there).
bool FolderRefuses(int Err) {
  return Err == EACCES || Err == EPERM || Err == EROFS;
}

// The system knows no unnamed files, or this file system does not.
bool NoUnnamedFiles(int Err) {
  return Err == EOPNOTSUPP || Err == EISDIR || Err == EINVAL || Err == ENOSYS;
}

// Closes the temporary file and removes it if it has a name, so the old file stays as it was.
void Discard(State& S) {
  if (S.Handle >= 0) close(S.Handle);
  S.Handle = -1;
  if (!S.TempName.empty()) unlink(S.TempName.c_str());
  S.TempName.clear();
}

// Name is "<Base>.<pid>-<x>.tmp", the name of one of our temporary files for Base, where x is a
// random hexadecimal number (or a decimal count, as earlier versions named them); Pid the pid.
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
    const char Ch = Name[I];
    const bool Digit = Ch >= '0' && Ch <= '9';
    if (!Digit && (I < Dash || Ch < 'a' || Ch > 'f')) return false;
    if (I < Dash && Value <= INT_MAX) Value = Value * 10 + (Ch - '0');
  }
  if (Value <= 0 || Value > INT_MAX) return false;
  Pid = static_cast<pid_t>(Value);
  return true;
}

// Removes the temporary files of Base that our earlier replacements left in Folder when they were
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

// A new name of our own for a temporary file beside S.Target.
std::string NextTemporaryName(const State& S) {
  return TemporaryNameBeside(S.Target);
}

// A new named temporary file beside S.Target; the descriptor, or -1 with errno set. O_EXCL never
// reuses a leftover of a killed run.
int CreateNamedTemporary(State& S) {
  for (int Try = 0; Try < 100; ++Try) {
    const std::string Name = NextTemporaryName(S);
    const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      S.TempName = Name;
      if (S.TargetExisted) fchmod(Fd, S.TargetMode);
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

// Gives the complete unnamed file a name: the target's own when it was not there (the link fails
// if anything took that name meanwhile), else a temporary one for the rename. False when the
// system cannot name it, and the bytes must go to a named file after all.
bool NameUnnamed(State& S, bool& Installed) {
  Installed = false;
  if (!S.TargetExisted) {
    if (LinkUnnamed(S.Handle, S.Target)) {
      Installed = true;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  for (int Try = 0; Try < 100; ++Try) {
    const std::string Name = NextTemporaryName(S);
    if (LinkUnnamed(S.Handle, Name)) {
      S.TempName = Name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Writes all of Bytes at Offset, however many writes that takes; 0 or the error number.
int WriteAt(int Fd, std::string_view Bytes, off_t Offset) {
  while (!Bytes.empty()) {
    const ssize_t Put = pwrite(Fd, Bytes.data(), Bytes.size(), Offset);
    if (Put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (Put == 0) return ENOSPC;
    Bytes.remove_prefix(static_cast<std::size_t>(Put));
    Offset += Put;
  }
  return 0;
}

// Reads the Size bytes of the file Fd from its start into Bytes; 0 or the error number.
int ReadAll(int Fd, off_t Size, std::string& Bytes) {
  Bytes.assign(static_cast<std::size_t>(Size), '\0');
  std::size_t Have = 0;
  while (Have < Bytes.size()) {
    const ssize_t Got =
        pread(Fd, Bytes.data() + Have, Bytes.size() - Have, static_cast<off_t>(Have));
    if (Got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (Got == 0) break;
    Have += static_cast<std::size_t>(Got);
  }
  Bytes.resize(Have);
  return 0;
}

// A file Length bytes long is more than the file-size limit lets this process write: EFBIG, or 0.
int PastSizeLimit(off_t Length) {
  rlimit Limit{};
  if (getrlimit(RLIMIT_FSIZE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::uintmax_t>(Length) > static_cast<std::uintmax_t>(Limit.rlim_cur) ? EFBIG
                                                                                           : 0;
}

// Reserves the disk space of a file Length bytes long without changing its size or bytes, so that
// the write that follows cannot run out of space half-way; 0 or the error number. A file system
// that cannot reserve says 0: the write goes on without.
int Reserve(int Fd, off_t Length) {
#ifdef __linux__
  if (Length == 0) return 0;
  int Result = 0;
  do {
    Result = fallocate(Fd, FALLOC_FL_KEEP_SIZE, 0, Length) == 0 ? 0 : errno;
  } while (Result == EINTR);
  if (Result == EOPNOTSUPP || Result == ENOSYS || Result == EINVAL) return 0;
  return Result;
#else
  // No way to reserve without changing the size (the browser's files live in memory).
  (void)Fd;
  (void)Length;
  return 0;
#endif
}

// Puts the file's old bytes and length back after a failed rewrite in place, as far as the disk
// lets it: the old bytes go over the few that changed, which the file already has room for.
void PutBack(int Fd, const std::string& OldBytes) {
  if (WriteAt(Fd, OldBytes, 0) != 0) return;
  if (ftruncate(Fd, static_cast<off_t>(OldBytes.size())) != 0) return;
  fsync(Fd);
}

// The replacement of Name is complete: the observer hears of it.
void Finished(const std::string& Name, std::string_view Bytes) {
  if (Observer != nullptr) Observer(Name, Bytes);
}

}  // namespace

void ObserveReplacements(ReplacementObserver NewObserver) {
  Observer = NewObserver;
}

FileReplacement::FileReplacement() noexcept = default;

FileReplacement::~FileReplacement() {
  Abandon();
}

void FileReplacement::Abandon() {
  if (Current == nullptr) return;
  Discard(*Current);
  Current.reset();
}

// Ends the replacement with the error report: the temporary file goes first, so the old file
// stays as it was.
[[noreturn]] void FileReplacement::Fail(int Code, int Err) {
  const std::string Name = Current->Name;
  Abandon();
  RunError(Code, Name, ErrorCause(Err));
}

void FileReplacement::Begin(const std::string& Name) {
  Abandon();
  // A symbolic link keeps its link: the file at its end is replaced, in that file's folder, as
  // writing through the link would; a link that leads nowhere gets its file made there. Only a
  // regular file is ever replaced.
  const Destination To = FollowLinks(Name);
  if (To.Err != 0) RunError(OpenErrorCode(To.Err), Name, ErrorCause(To.Err));
  if (To.Exists && !S_ISREG(To.Kind)) {
    RunError(FileAccessDenied, Name, ErrorCause(KindError(To.Kind)));
  }
  auto S = std::make_unique<State>();
  S->Name = Name;
  S->Target = To.Path;
  // Emptying the file in place, as the old runtime did, fails on a file we may not write; the
  // rename would replace it all the same, so the system is asked first, through the name as the
  // old runtime opened it. The open changes nothing.
  struct stat Old {};
  const int Probe = OpenRegular(Name, O_WRONLY, Old);
  if (Probe >= 0) {
    close(Probe);
    S->TargetExisted = true;
    S->TargetMode = Old.st_mode & 07777;
    S->TargetDevice = Old.st_dev;
    S->TargetInode = Old.st_ino;
  } else if (errno != ENOENT) {
    const int Err = errno;
    RunError(OpenErrorCode(Err), Name, ErrorCause(Err));
  }
  RemoveLeftovers(FolderOf(S->Target), BaseOf(S->Target));
  Current = std::move(S);
  // An unnamed file in the target's folder, named only when it is complete.
  int Fd = open(FolderOf(Current->Target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    Current->Unnamed = true;
    if (Current->TargetExisted) fchmod(Fd, Current->TargetMode);
  } else if (NoUnnamedFiles(errno)) {
    Fd = CreateNamedTemporary(*Current);
  }
  if (Fd < 0) {
    const int Err = errno;
    // A folder that takes no new file still lets a file that is there be written in place.
    if (FolderRefuses(Err) && Current->TargetExisted) {
      Current->InPlace = true;
      return;
    }
    Fail(OpenErrorCode(Err), Err);
  }
  Current->Handle = Fd;
}

// The folder takes no new file, or will not let us replace the file that is there: the bytes go
// into the existing file itself, the way the old runtime always wrote it, but without emptying it
// first. The file is the one Begin found at the end of the links, opened there without following a
// link and never created. Its old bytes are kept; the room for the new ones is reserved; they go
// over the old from the start, and only then is the file cut to the new length. A failure before
// the first byte changed leaves the file as it was, and one after puts the old bytes and length
// back as far as the disk lets it: the file holds its old contents or all the new, never less.
void FileReplacement::RewriteInPlace(std::string_view Bytes) {
  Discard(*Current);
  State& S = *Current;
  struct stat Info {};
  int Fd = OpenRegular(S.Target, O_RDWR | O_NOFOLLOW, Info);
  bool Readable = Fd >= 0;
  if (Fd < 0 && errno == EACCES) {
    // A file the player may write but not read: written all the same, with nothing to put back.
    Fd = OpenRegular(S.Target, O_WRONLY | O_NOFOLLOW, Info);
  }
  if (Fd < 0) {
    const int Err = errno;
    // A link where Begin found the file: another file now stands at the name.
    Fail(Err == ELOOP ? FileAccessDenied : OpenErrorCode(Err), Err == ELOOP ? NotTheFileRead : Err);
  }
  S.Handle = Fd;
  if (Info.st_dev != S.TargetDevice || Info.st_ino != S.TargetInode) {
    Fail(FileAccessDenied, NotTheFileRead);
  }
  std::string OldBytes;
  if (Readable) {
    const int Err = ReadAll(Fd, Info.st_size, OldBytes);
    if (Err != 0) Fail(DiskReadError, Err);
  }
  const auto Length = static_cast<off_t>(Bytes.size());
  int Err = PastSizeLimit(Length);
  if (Err == 0) Err = Reserve(Fd, Length);
  if (Err != 0) Fail(DiskWriteError, Err);
  Err = WriteAt(Fd, Bytes, 0);
  if (Err == 0 && fsync(Fd) != 0) Err = errno;
  if (Err == 0 && Length < Info.st_size) {
    if (ftruncate(Fd, Length) != 0 || fsync(Fd) != 0) Err = errno;
  }
  if (Err != 0) {
    if (Readable) PutBack(Fd, OldBytes);
    Fail(DiskWriteError, Err);
  }
  S.Handle = -1;
  if (close(Fd) != 0 && errno != EINTR) Fail(DiskWriteError, errno);
  Abandon();
}

void FileReplacement::Finish(std::string_view Bytes) {
  if (Current == nullptr) return;
  const FileSizeSignalIgnored Writing;
  State& S = *Current;
  const std::string Name = S.Name;
  const std::string Folder = FolderOf(S.Target);
  if (S.InPlace) {
    RewriteInPlace(Bytes);
    Finished(Name, Bytes);
    return;
  }
  int Err = WriteAndFlush(S.Handle, Bytes);
  if (Err != 0) Fail(DiskWriteError, Err);
  if (S.Unnamed) {
    bool Installed = false;
    if (!NameUnnamed(S, Installed)) {
      // The system made the file but cannot name it: the bytes go to a named one instead.
      close(S.Handle);
      S.Handle = -1;
      S.Unnamed = false;
      S.Handle = CreateNamedTemporary(S);
      if (S.Handle < 0) {
        Err = errno;
        if (FolderRefuses(Err) && S.TargetExisted) {
          RewriteInPlace(Bytes);
          Finished(Name, Bytes);
          return;
        }
        Fail(OpenErrorCode(Err), Err);
      }
      Err = WriteAndFlush(S.Handle, Bytes);
      if (Err != 0) Fail(DiskWriteError, Err);
    } else if (Installed) {
      Abandon();
      FlushFolder(Name, Folder);
      Finished(Name, Bytes);
      return;
    }
  }
  const int Result = close(S.Handle);
  S.Handle = -1;
  if (Result != 0 && errno != EINTR) Fail(DiskWriteError, errno);
  // Whatever took the file's place meanwhile is replaced only if it is a regular file too.
  struct stat Then {};
  if (lstat(S.Target.c_str(), &Then) == 0 && !S_ISREG(Then.st_mode)) {
    Fail(FileAccessDenied, KindError(Then.st_mode));
  }
  if (rename(S.TempName.c_str(), S.Target.c_str()) != 0) {
    Err = errno;
    // A sticky folder lets us make files but not replace another user's file: that file is
    // written in place, as its writer could always write it.
    if ((Err == EACCES || Err == EPERM) && S.TargetExisted) {
      unlink(S.TempName.c_str());
      S.TempName.clear();
      RewriteInPlace(Bytes);
      Finished(Name, Bytes);
      return;
    }
    Fail(Err == EISDIR || Err == EACCES || Err == EPERM ? FileAccessDenied : DiskWriteError, Err);
  }
  S.TempName.clear();
  Abandon();
  FlushFolder(Name, Folder);
  Finished(Name, Bytes);
}
