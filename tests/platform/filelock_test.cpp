// The lock over a shared file: who waits for whom, the wait that ends in the error report, no
// lock file left behind; and the check that a name still leads to the file that was read.
#include "platform/filelock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/regularfile.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"

namespace {

// Another program's lock on Name: a description of the file of its own, locked.
int HoldLock(const std::string& Name) {
  const int Fd = open(Name.c_str(), O_RDONLY | O_CREAT, 0644);
  if (Fd < 0 || flock(Fd, LOCK_EX | LOCK_NB) != 0) ADD_FAILURE() << "cannot lock " << Name;
  return Fd;
}

class FileLockTest : public ScratchDirTest {};

struct HeldCase {
  const char* What;
  std::function<void()> SetUp;  // as root where the tests run as root
  const char* Held;             // the file another program keeps locked
};

TEST_F(FileLockTest, ALockHeldElsewhereIsWaitedForAndThenEndsInTheErrorReport) {
  const HeldCase Cases[] = {
      {"the lock file", [] {}, "t.lock"},
      // A game that could make no lock file locks the table alone; the others wait for it too.
      {"the table alone", [] {}, "t"},
      // A folder that takes no lock file: the table itself is locked, as the in-place write
      // there needs it.
      {"the table in a read-only folder", [] { chmod(".", 0555); }, "t"},
      // There a lock file made earlier, by a player who may write the folder, is opened for
      // reading: flock needs no more.
      {"the lock file in a read-only folder", [] { chmod(".", 0555); }, "t.lock"},
  };
  for (const HeldCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteFileBytes("t", "table");
    ASSERT_EQ(chown("t", PlayerUid(), PlayerGid()), 0);
    ASSERT_EQ(chown(".", PlayerUid(), PlayerGid()), 0);
    const int Holder = HoldLock(Case.Held);
    Case.SetUp();
    const auto Start = std::chrono::steady_clock::now();
    const ChildResult Result = RunInChild([] {
      if (!BecomePlayer()) return 240;
      FileLock Lock;
      Lock.Take("t", 300);
      return 0;
    });
    const auto Waited = std::chrono::steady_clock::now() - Start;
    chmod(".", 0755);
    close(Holder);
    ASSERT_TRUE(Result.Exited);
    EXPECT_EQ(Result.ExitCode, FileAccessDenied);
    EXPECT_EQ(Result.Stderr, "Runtime error 5: t: Locked by a different program\n");
    EXPECT_GE(Waited, std::chrono::milliseconds(300));
    // No lock file of the game stays; the holder's own is the holder's.
    std::vector<std::string> Names = {"t"};
    if (std::string(Case.Held) == "t.lock") Names.push_back("t.lock");
    EXPECT_EQ(FolderNames(), Names);
    unlink("t.lock");
  }
}

TEST_F(FileLockTest, TheSecondWaitsUntilTheFirstLetsGoAndNoLockFileStays) {
  WriteFileBytes("t", "table");
  // A lock file that a killed game left is taken like any other.
  WriteFileBytes("t.lock", "");
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t First = fork();
  ASSERT_GE(First, 0);
  if (First == 0) {
    FileLock Lock;
    Lock.Take("t");
    if (write(Ready[1], "x", 1) != 1) _exit(1);
    usleep(300000);
    Lock.Release();
    _exit(0);
  }
  char Byte = 0;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  const auto Start = std::chrono::steady_clock::now();
  {
    FileLock Lock;
    Lock.Take("t");
    // The first has let go: it has ended, or is about to.
    EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(200));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"t", "t.lock"}));
  }
  int Status = 0;
  waitpid(First, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  close(Ready[0]);
  close(Ready[1]);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"t"});
}

TEST_F(FileLockTest, ALockFileThatIsALinkIsNotFollowed) {
  WriteFileBytes("t", "table");
  WriteFileBytes("victim", "mine");
  ASSERT_EQ(symlink("victim", "t.lock"), 0);
  {
    FileLock Lock;
    Lock.Take("t");
    // The table itself is locked instead.
    const int Other = open("t", O_RDONLY);
    EXPECT_NE(flock(Other, LOCK_EX | LOCK_NB), 0);
    close(Other);
  }
  struct stat Info {};
  ASSERT_EQ(lstat("t.lock", &Info), 0);
  EXPECT_TRUE(S_ISLNK(Info.st_mode));
  EXPECT_EQ(ReadFileBytes("victim"), "mine");
}

struct SameFileCase {
  const char* What;
  std::function<void()> Meanwhile;  // between the read and the check
  int Err;
};

TEST_F(FileLockTest, ANameStillLeadsToTheFileReadOrToANewFileInItsPlace) {
  const SameFileCase Cases[] = {
      {"nothing changed", [] {}, 0},
      {"written in place", [] { WriteFileBytes("sub/t", "new"); }, 0},
      // What another game's save leaves: a new file renamed over the old one.
      {"a new file renamed into its place",
       [] {
         WriteFileBytes("sub/new", "new");
         rename("sub/new", "sub/t");
       },
       0},
      {"removed: a new file is made there", [] { unlink("sub/t"); }, 0},
      {"a link to another file swapped in",
       [] {
         unlink("sub/t");
         if (symlink("../secret", "sub/t") != 0) ADD_FAILURE() << "symlink";
       },
       NotTheFileRead},
      {"another file with a name of its own linked into its place",
       [] {
         if (link("secret", "sub/hard") != 0) ADD_FAILURE() << "link";
         rename("sub/hard", "sub/t");
       },
       NotTheFileRead},
      {"its folder swapped for another with a table of its own",
       [] {
         rename("sub", "old");
         mkdir("sub", 0755);
         WriteFileBytes("sub/t", "other");
       },
       NotTheFileRead},
      {"a pipe in its place",
       [] {
         unlink("sub/t");
         mkfifo("sub/t", 0644);
       },
       NotRegularFile},
  };
  for (const SameFileCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::filesystem::remove_all("sub");
    std::filesystem::remove_all("old");
    ASSERT_EQ(mkdir("sub", 0755), 0);
    WriteFileBytes("sub/t", "table");
    WriteFileBytes("secret", "mine");
    // Read through a link, as a linked table is.
    unlink("t");
    ASSERT_EQ(symlink("sub/t", "t"), 0);
    const int Fd = open("t", O_RDONLY);
    ASSERT_GE(Fd, 0);
    const FileIdentity Read = IdentityOf("t", Fd);
    close(Fd);
    EXPECT_TRUE(Read.Known);
    Case.Meanwhile();
    EXPECT_EQ(CheckSameFile("t", Read), Case.Err);
  }
  // The file open is not the one the name leads to when it is looked at.
  const int Fd = open("secret", O_RDONLY);
  EXPECT_FALSE(IdentityOf("t", Fd).Known);
  close(Fd);
}

}  // namespace
