// Opening only regular files, and the words and numbers of an error report about one. A pipe
// opened for reading waits for a writer and a device such as /dev/zero never ends its first
// line, so nothing else is ever opened in a way that could wait: every open is non-blocking, and
// the opened file is looked at before it is used.
#pragma once

#include <sys/stat.h>

#include <string>

// Our own error number: a pipe, a device or a socket where a regular file should be.
inline constexpr int NotRegularFile = -1;
// Our own error number: a symbolic link that another user may have put in a shared folder
// (links.h), which is not followed.
inline constexpr int UntrustedLink = -2;
// Our own error numbers: a lock that another program held for longer than a save waits
// (filelock.h), and a name that leads to another file than the one read (filelock.h).
inline constexpr int LockedByAnother = -3;
inline constexpr int NotTheFileRead = -4;

// Why a name of this kind is neither read nor written: a folder is EISDIR, anything else that is
// no regular file NotRegularFile.
int KindError(mode_t Kind);

// The cause that the runtime's error report gives for an error number (NotRegularFile too).
std::string ErrorCause(int Err);

// The runtime's error code for a failed open: FileNotFound, PathNotFound or FileAccessDenied.
int OpenErrorCode(int Err);

// Opens Name with Flags (O_RDONLY, O_WRONLY, O_TRUNC, ...) without waiting, and only when it is a
// regular file; Info is what the opened file is. The descriptor, or -1 with errno set (to
// KindError of what stands there when that is no regular file).
int OpenRegular(const std::string& Name, int Flags, struct stat& Info);
