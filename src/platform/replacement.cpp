// Whole-file replacement over POSIX descriptors. Where the system offers it the temporary file
// has no name until it is complete (O_TMPFILE, named by linkat), so a kill leaves nothing behind;
// a named one ("<file>.<pid>-<n>.tmp") that a kill left is removed by the next replacement of that
// file. The new contents are flushed before the rename and the folder after it.
#include "platform/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/links.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"

struct FileReplacement::State {
  std::string Name;            // as the program named it; error reports show this name
  std::string Target;          // the file replaced: Name, or where its links lead
  bool TargetExisted = false;  // Target was there at the beginning (else it is made new)
  mode_t TargetMode = 0;       // its permissions, which the new file keeps
  int Handle = -1;             // the temporary file
  bool Unnamed = false;        // Handle is a temporary file that has no name yet
  bool InPlace = false;        // the folder takes no new file: the finish rewrites Target itself
  std::string TempName;        // the named temporary file beside Target, while it exists
};

namespace {

using State = FileReplacement::State;

ReplacementObserver Observer = nullptr;

constexpr const char* TemporarySuffix = ".tmp";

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

// The next name of our own for a temporary file beside S.Target, one per process and attempt.
std::string NextTemporaryName(const State& S) {
  static unsigned Attempt = 0;
  return FolderOf(S.Target) + "/" + BaseOf(S.Target) + "." + std::to_string(getpid()) + "-" +
         std::to_string(Attempt++) + TemporarySuffix;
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
// into the existing file itself, emptied first, the way the old runtime always wrote it. It is
// opened by its name, links and all, and never created.
void FileReplacement::RewriteInPlace(std::string_view Bytes) {
  Discard(*Current);
  struct stat Info {};
  const int Fd = OpenRegular(Current->Name, O_WRONLY | O_TRUNC, Info);
  if (Fd < 0) {
    const int Err = errno;
    Fail(OpenErrorCode(Err), Err);
  }
  Current->Handle = Fd;
  const int Err = WriteAndFlush(Fd, Bytes);
  if (Err != 0) Fail(DiskWriteError, Err);
  Current->Handle = -1;
  if (close(Fd) != 0 && errno != EINTR) Fail(DiskWriteError, errno);
  Abandon();
}

void FileReplacement::Finish(std::string_view Bytes) {
  if (Current == nullptr) return;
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
