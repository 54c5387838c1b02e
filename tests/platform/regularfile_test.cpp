// Opening only regular files: what stands at a name, what the open gives, and the error report's
// code and cause for it.
#include "platform/regularfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/runtime.h"
#include "support/scratch_folder.h"

namespace {

struct OpenCase {
  const char* What;
  const char* Name;
  int Err;   // 0: it opens
  int Code;  // the error report's code of a failed open
  const char* Cause;
};

TEST(RegularFileTest, OnlyARegularFileOpensAndNothingWaits) {
  ScratchFolder Folder{"regularfile"};
  std::ofstream("file") << "x";
  ASSERT_EQ(symlink("file", "link"), 0);
  ASSERT_EQ(mkdir("folder", 0755), 0);
  // Opened for reading without O_NONBLOCK, a pipe with no writer would hold the test here.
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  const OpenCase Cases[] = {
      {"a regular file", "file", 0, 0, ""},
      {"a link to one", "link", 0, 0, ""},
      {"a folder", "folder", EISDIR, FileAccessDenied, "Is a directory"},
      {"a pipe", "pipe", NotRegularFile, FileAccessDenied, "Not a regular file"},
      {"a device", "/dev/null", NotRegularFile, FileAccessDenied, "Not a regular file"},
      {"nothing", "missing", ENOENT, FileNotFound, "No such file or directory"},
      {"a file taken for a folder", "file/inside", ENOTDIR, PathNotFound, "Not a directory"},
  };
  for (const OpenCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    struct stat Info {};
    errno = 0;
    const int Fd = OpenRegular(Case.Name, O_RDONLY, Info);
    if (Case.Err == 0) {
      ASSERT_GE(Fd, 0) << ErrorCause(errno);
      EXPECT_TRUE(S_ISREG(Info.st_mode));
      // The descriptor reads as any other: the non-blocking open left no trace on it.
      EXPECT_EQ(fcntl(Fd, F_GETFL) & O_NONBLOCK, 0);
      EXPECT_EQ(fcntl(Fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
      close(Fd);
      continue;
    }
    const int Err = errno;
    EXPECT_EQ(Fd, -1);
    EXPECT_EQ(Err, Case.Err);
    EXPECT_EQ(OpenErrorCode(Err), Case.Code);
    EXPECT_EQ(ErrorCause(Err), Case.Cause);
  }
}

}  // namespace
