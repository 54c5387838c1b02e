// Regular files opened without waiting, and the error report's causes and codes.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime.h"

int KindError(mode_t Kind) {
  return S_ISDIR(Kind) ? EISDIR : NotRegularFile;
}

std::string ErrorCause(int Err) {
  if (Err == NotRegularFile) return "Not a regular file";
  if (Err == UntrustedLink) return "Symbolic link of another user in a shared folder";
  if (Err == LockedByAnother) return "Locked by a different program";
  if (Err == NotTheFileRead) return "Another file took its place after it was read";
  return std::strerror(Err);
}

int OpenErrorCode(int Err) {
  if (Err == ENOENT) return FileNotFound;
  if (Err == ENOTDIR) return PathNotFound;
  return FileAccessDenied;
}

int OpenRegular(const std::string& Name, int Flags, struct stat& Info) {
  const int Fd = open(Name.c_str(), Flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) return -1;
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    const int Err = S_ISREG(Info.st_mode) ? errno : KindError(Info.st_mode);
    close(Fd);
    errno = Err;
    return -1;
  }
  // Non-blocking means nothing for a regular file; it is cleared all the same.
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  return Fd;
}
