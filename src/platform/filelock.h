// One program at a time over a file that several programs read, decide on and write again (two
// games sharing one folder, each saving its record): an exclusive lock that every instance takes
// the same way, and the check that a name still leads to the file that was read.
//
// The lock is flock on "<file>.lock" beside the file the name leads to, made when it is not
// there (or opened for reading only where the folder takes no new file), and on the file itself
// when it exists, so that a folder where no lock file can be made (a read-only folder, where the
// file is written in place) is locked too. Whoever takes a lock looks again, once it is held,
// whether the name still leads to the file locked: a file put in the old one's place, or a lock
// file removed, is taken afresh. The lock file is removed at the release, so none is left in the
// folder; only a program killed while it held the lock leaves one, which the next one takes and
// removes. A lock that another program holds is waited for a few seconds, never for ever.
#pragma once

#include <sys/types.h>

#include <string>

// How long a lock that another program holds is waited for before the error report.
inline constexpr int LockPatienceMilliseconds = 5000;

class FileLock {
 public:
  FileLock() noexcept = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Takes the lock over the file Name leads to (a lock already held is released first). When
  // another program still holds it after Patience milliseconds, the runtime's error report
  // (access denied, "Locked by a different program"), naming the file as the program named it. A
  // name that leads nowhere a file can be is locked as far as it can be; the file's own open or
  // replacement then gives the error report.
  void Take(const std::string& Name, int Patience = LockPatienceMilliseconds);
  // Removes the lock file and lets the lock go; nothing to do when none is held.
  void Release();

 private:
  int LockFile = -1;     // "<file>.lock", locked
  std::string LockName;  // its name
  int Table = -1;        // the file itself, locked
};

// Which file a name led to when it was read: the place at the end of its links (FollowLinks),
// the folder there and the file itself.
struct FileIdentity {
  bool Known = false;  // the name led to the file that was open, when it was looked at
  std::string Place;
  dev_t FolderDevice = 0;
  ino_t FolderInode = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
};

// The identity of the file open at Fd, which was opened by Name.
FileIdentity IdentityOf(const std::string& Name, int Fd);

// 0 when writing Name now writes the file Read: the name leads to the same place, in the same
// folder, and there stands either the very file read, or a file with no other name (what a
// replacement by rename leaves when another program saved meanwhile), or nothing (a file is made
// there). Otherwise the error number: NotTheFileRead (the name now leads elsewhere, or another
// file with a name of its own elsewhere was put in its place), or why its links lead nowhere.
int CheckSameFile(const std::string& Name, const FileIdentity& Read);
