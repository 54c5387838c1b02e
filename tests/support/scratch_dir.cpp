// The file helpers of the tests on toplist.dat and the forked child.
#include "support/scratch_dir.h"

#include <dirent.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime.h"

void WriteFileBytes(const std::string& Name, const std::string& Bytes) {
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  ASSERT_TRUE(Out.good()) << "cannot write " << Name;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::ostringstream All;
  All << In.rdbuf();
  return All.str();
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(".")) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Follows symbolic links; 0 stands for a failed stat, so two missing names compare equal.
ino_t InodeOf(const std::string& Name) {
  struct stat Info {};
  if (stat(Name.c_str(), &Info) != 0) return 0;
  return Info.st_ino;
}

ChildResult RunInChild(const std::function<int()>& Body) {
  ChildResult Result;
  int Pipe[2];
  if (pipe(Pipe) != 0) return Result;
  // Output still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    dup2(Pipe[1], STDERR_FILENO);
    close(Pipe[1]);
    int Code = 0;
    try {
      Code = Body();
    } catch (const ProgramExit& Exit) {
      Code = Exit.Code;
    } catch (...) {
      // An exception leaving this branch would unwind into the child's copy of the test runner.
      Code = 250;
    }
    std::fflush(nullptr);
    // Skips the exit handlers and static destructors inherited from the parent, hence the flush by
    // hand. Only the low 8 bits reach the parent: 256 reads as 0.
    _exit(Code);
  }
  // With this write end still open, the loop below would never see end of file.
  close(Pipe[1]);
  char Chunk[512];
  ssize_t Got = 0;
  // Drained before waitpid, since a child that filled the pipe would block and never end.
  while ((Got = read(Pipe[0], Chunk, sizeof Chunk)) > 0) {
    Result.Stderr.append(Chunk, static_cast<std::size_t>(Got));
  }
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  Result.Exited = WIFEXITED(Status);
  if (Result.Exited) Result.ExitCode = WEXITSTATUS(Status);
  return Result;
}

bool TestsRunAsRoot() {
  return geteuid() == 0;
}

uid_t PlayerUid() {
  return TestsRunAsRoot() ? 65534 : geteuid();
}

gid_t PlayerGid() {
  return TestsRunAsRoot() ? 65534 : getegid();
}

bool BecomePlayer() {
  if (!TestsRunAsRoot()) return true;
  // Groups change first, while the effective user is still root and may set them.
  return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 0) == 0 &&
         setresuid(65534, 65534, 0) == 0 && geteuid() == 65534;
}

bool BackToRoot() {
  uid_t Real = 0, Effective = 0, Saved = 0;
  if (getresuid(&Real, &Effective, &Saved) != 0) return false;
  if (Effective == 0 || Saved != 0) return true;  // root already, or never was
  // The saved user id 0 permits the first call; the supplementary groups stay dropped.
  return setresuid(0, 0, 0) == 0 && setresgid(0, 0, 0) == 0;
}
