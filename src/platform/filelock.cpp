// The lock over a shared file: flock on a lock file beside it and on the file itself, each looked
// at again once it is held, with a wait that ends; and the identity of a file that was read.
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/links.h"
#include "platform/regularfile.h"
#include "platform/runtime.h"

namespace {

constexpr const char* LockSuffix = ".lock";
// How long a held lock is left alone before it is tried again.
constexpr long RetryNanoseconds = 10'000'000;

std::int64_t NowMilliseconds() {
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<std::int64_t>(Now.tv_sec) * 1000 + Now.tv_nsec / 1'000'000;
}

void Pause() {
  timespec Step{0, RetryNanoseconds};
  while (nanosleep(&Step, &Step) != 0 && errno == EINTR) {
  }
}

bool SameFile(const struct stat& A, const struct stat& B) {
  return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Opens Path with Flags, never following a link there and never waiting, when a regular file
// stands there (or is made there); -1 otherwise.
int OpenPlain(const std::string& Path, int Flags) {
  const int Fd = open(Path.c_str(), Flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (Fd < 0) return -1;
  struct stat Info {};
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Fd);
    return -1;
  }
  return Fd;
}

// The lock file: made, or opened for reading only where the folder takes no new file (flock
// needs no write access), or one that another user made and keeps for themselves.
int OpenLockFile(const std::string& Path) {
  const int Fd = OpenPlain(Path, O_RDWR | O_CREAT);
  return Fd >= 0 ? Fd : OpenPlain(Path, O_RDONLY);
}

constexpr int NothingToLock = -1;
constexpr int HeldTooLong = -2;

// Locks the regular file at Path, opened by Open, waiting until Deadline; once it is held, Path
// must still lead to it, or the file now there is opened and locked instead. The descriptor,
// NothingToLock when nothing at Path can be opened or locked (a file system without locks), or
// HeldTooLong.
template <typename Opener>
int LockAt(const std::string& Path, Opener Open, std::int64_t Deadline) {
  for (;;) {
    const int Fd = Open(Path);
    if (Fd < 0) return NothingToLock;
    for (;;) {
      if (flock(Fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat Locked {
        }, Now{};
        if (fstat(Fd, &Locked) == 0 && lstat(Path.c_str(), &Now) == 0 && SameFile(Locked, Now)) {
          return Fd;
        }
        // Removed or replaced while we waited: the one there now is the lock.
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) {
        close(Fd);
        return NothingToLock;
      }
      if (NowMilliseconds() >= Deadline) {
        close(Fd);
        return HeldTooLong;
      }
      Pause();
    }
    close(Fd);
    if (NowMilliseconds() >= Deadline) return HeldTooLong;
  }
}

}  // namespace

FileLock::~FileLock() {
  Release();
}

void FileLock::Take(const std::string& Name, int Patience) {
  Release();
  const std::int64_t Deadline = NowMilliseconds() + Patience;
  const Destination To = FollowLinks(Name);
  if (To.Err != 0) return;
  // The lock file first, then the file itself: the same order in every program, so none holds
  // the one the other waits for while it waits for the other.
  const std::string Beside = To.Path + LockSuffix;
  const int Lock = LockAt(Beside, OpenLockFile, Deadline);
  if (Lock == HeldTooLong) RunError(FileAccessDenied, Name, ErrorCause(LockedByAnother));
  if (Lock >= 0) {
    LockFile = Lock;
    LockName = Beside;
  }
  const int File = LockAt(
      To.Path, [](const std::string& Path) { return OpenPlain(Path, O_RDONLY); }, Deadline);
  if (File == HeldTooLong) {
    Release();
    RunError(FileAccessDenied, Name, ErrorCause(LockedByAnother));
  }
  if (File >= 0) Table = File;
}

void FileLock::Release() {
  if (Table >= 0) close(Table);
  Table = -1;
  if (LockFile >= 0) {
    // Removed while it is still held: whoever waits on it finds it gone and makes a new one.
    struct stat Locked {
    }, Now{};
    if (fstat(LockFile, &Locked) == 0 && lstat(LockName.c_str(), &Now) == 0 &&
        SameFile(Locked, Now)) {
      unlink(LockName.c_str());
    }
    close(LockFile);
  }
  LockFile = -1;
  LockName.clear();
}

FileIdentity IdentityOf(const std::string& Name, int Fd) {
  FileIdentity Id;
  const Destination To = FollowLinks(Name);
  struct stat Open {
  }, There{}, Folder{};
  if (To.Err != 0 || fstat(Fd, &Open) != 0 || lstat(To.Path.c_str(), &There) != 0 ||
      !SameFile(Open, There) || stat(FolderOf(To.Path).c_str(), &Folder) != 0) {
    return Id;
  }
  Id.Known = true;
  Id.Place = To.Path;
  Id.FolderDevice = Folder.st_dev;
  Id.FolderInode = Folder.st_ino;
  Id.Device = Open.st_dev;
  Id.Inode = Open.st_ino;
  return Id;
}

int CheckSameFile(const std::string& Name, const FileIdentity& Read) {
  if (!Read.Known) return NotTheFileRead;
  const Destination To = FollowLinks(Name);
  if (To.Err != 0) return To.Err;
  if (To.Path != Read.Place) return NotTheFileRead;
  struct stat Folder {};
  if (stat(FolderOf(To.Path).c_str(), &Folder) != 0) return errno;
  if (Folder.st_dev != Read.FolderDevice || Folder.st_ino != Read.FolderInode) {
    return NotTheFileRead;
  }
  struct stat There {};
  if (lstat(To.Path.c_str(), &There) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISREG(There.st_mode)) return KindError(There.st_mode);
  if (There.st_dev != Read.Device) return NotTheFileRead;
  if (There.st_ino == Read.Inode || There.st_nlink == 1) return 0;
  return NotTheFileRead;
}
