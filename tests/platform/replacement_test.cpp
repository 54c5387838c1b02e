// Replacing a file whole, straight through FileReplacement: what stands at the name afterwards
// (links and all), whether the file was replaced or written in place, every name left in the
// folder, the error report, and what the observer heard. Each case plays in a forked child as a
// player who is not root, so that a folder's permissions hold; and twice: with the system's
// unnamed temporary files, and with named ones where a filter of the child's system calls refuses
// unnamed files as some file systems do.
#include "platform/replacement.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "support/file_shapes.h"
#include "support/scratch_dir.h"
#include "support/scratch_folder.h"

namespace {

const std::string Old = "old lines\r\n";
const std::string New = "the new lines, longer than the old\r\n";

bool Root() {
  return geteuid() == 0;
}
// Run as root, the cases play as nobody: root writes into any folder.
constexpr uid_t Nobody = 65534;

void Put(const std::string& Name, const std::string& Bytes, mode_t Mode = 0644) {
  std::ofstream(Name, std::ios::binary) << Bytes;
  chmod(Name.c_str(), Mode);
}
void Link(const std::string& To, const std::string& Name) {
  if (symlink(To.c_str(), Name.c_str()) != 0) std::perror(Name.c_str());
}
void Folder(const std::string& Name) {
  if (mkdir(Name.c_str(), 0755) != 0) std::perror(Name.c_str());
}

// What stands at Name, its links followed one by one: "link to T, " for each, then what is at
// the end: a file's bytes in quotes, or its kind.
std::string Describe(const std::string& Name) {
  return DescribeFileAt(Name, [](const std::string& Path, const struct stat& /*Info*/) {
    std::ifstream In(Path, std::ios::binary);
    return "\"" + std::string{std::istreambuf_iterator<char>(In), {}} + "\"";
  });
}

// Every name below the current folder, sorted, folders' contents as "folder/name".
std::string Names() {
  std::vector<std::string> All;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(".")) {
    All.push_back(Entry.path().lexically_relative(".").string());
  }
  std::sort(All.begin(), All.end());
  std::string Text;
  for (const std::string& N : All) Text += (Text.empty() ? "" : " ") + N;
  return Text;
}

// The file at the end of Name's links, as stat sees it.
struct stat EndOf(const std::string& Name) {
  struct stat Info {};
  stat(Name.c_str(), &Info);
  return Info;
}

enum class Ending { Finish, Abandon, OutOfScope };
// What became of the file at the end of the links: a new file in its place, or the same file
// (written again in place, or left as it was); not looked at when it was not there before or is
// not there afterwards.
enum class Written { Replaced, SameFile, Either };

struct ReplaceCase {
  const char* What;
  std::function<void()> SetUp;    // in the folder, before the player plays
  std::function<void()> Between;  // by the player, after Begin and before the ending
  Ending End;
  int ExitCode;        // 0, or the error report's code
  std::string Report;  // standard error, whole
  std::string After;   // Describe("file") afterwards
  std::string Names;   // every name in the folder afterwards
  Written How = Written::Either;
  // As root, after the folder is the player's: what another user puts there before the player
  // begins, and what another user does between Begin and the ending (only where the tests run
  // as root).
  std::function<void()> Neighbour = nullptr;
  std::function<void()> NeighbourBetween = nullptr;
  std::string Bytes = New;  // what the finish writes
};

// What the observer heard in the child, in memory that the child shares with the test: "name:
// bytes" for each replacement it was told of, one after the other.
char* Heard = nullptr;
constexpr std::size_t HeardCapacity = 4096;

void Hear(const std::string& Name, std::string_view Bytes) {
  const std::string Was = Heard;
  std::snprintf(Heard, HeardCapacity, "%s%s: %.*s", Was.c_str(), Name.c_str(),
                static_cast<int>(Bytes.size()), Bytes.data());
}

std::string Report(int Code, const std::string& Cause) {
  return "Runtime error " + std::to_string(Code) + ": file: " + Cause + "\n";
}

// Where the temporary file comes from: the system's unnamed files, or a file system that has none
// (as a filter on the child's system calls makes of any), where it is a named one.
enum class Temporary { Unnamed, Named };

// From now on this process is refused every unnamed file (open with O_TMPFILE) as a file system
// without them refuses it. The filter reads the low word of open's flags, as a little-endian
// machine has it; false when it does not take.
bool RefuseUnnamedFiles() {
  constexpr std::uint32_t TmpFileBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter Filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TmpFileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog Program{static_cast<unsigned short>(std::size(Filter)), Filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &Program) != 0) {
    return false;
  }
  const int Fd = open(".", O_TMPFILE | O_WRONLY, 0600);
  if (Fd >= 0) close(Fd);
  return Fd < 0 && errno == EOPNOTSUPP;
}

// Whether RefuseUnnamedFiles takes here, tried in a child.
bool CanRefuseUnnamedFiles() {
  const pid_t Child = fork();
  if (Child == 0) _exit(RefuseUnnamedFiles() ? 0 : 1);
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// The file-size limit (ulimit -f) of the process from now on, in bytes.
std::function<void()> SizeLimit(rlim_t Bytes) {
  return [Bytes] {
    const rlimit Limit{Bytes, Bytes};
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0) std::perror("setrlimit");
  };
}

// What SIGXFSZ does to the process: the default (ending it) unless something changed it.
bool FileSizeSignalIsDefault() {
  struct sigaction Now {};
  return sigaction(SIGXFSZ, nullptr, &Now) == 0 && Now.sa_handler == SIG_DFL;
}

// Another user's (root's) moment in the middle of the player's game: the player's saved user id
// stays root's for it.
void AsNeighbour(const std::function<void()>& Act) {
  if (seteuid(0) != 0) std::perror("seteuid 0");
  Act();
  if (seteuid(Nobody) != 0) std::perror("seteuid nobody");
}

// In a forked child that runs as root: the player from now on, with root's saved user id kept
// for AsNeighbour.
bool BecomeNobody() {
  return setresgid(Nobody, Nobody, Nobody) == 0 && setgroups(0, nullptr) == 0 &&
         setresuid(Nobody, Nobody, 0) == 0;
}

// Begins the replacement of "file" in a forked child, as the player, and ends it as the case
// says. The child's exit code and standard error.
std::pair<int, std::string> Play(const ReplaceCase& Case, Temporary From) {
  const ChildResult Result = RunInChild([&Case, From] {
    if (Case.Neighbour) Case.Neighbour();
    if (Root() && !BecomeNobody()) return 240;
    if (From == Temporary::Named && !RefuseUnnamedFiles()) return 241;
    ObserveReplacements(Hear);
    {
      FileReplacement Replacing;
      Replacing.Begin("file");
      if (Case.Between) Case.Between();
      if (Case.NeighbourBetween) AsNeighbour(Case.NeighbourBetween);
      if (Case.End == Ending::Finish) Replacing.Finish(Case.Bytes);
      if (Case.End == Ending::Abandon) Replacing.Abandon();
    }
    // The replacement leaves SIGXFSZ as it found it.
    if (!FileSizeSignalIsDefault()) return 239;
    return 0;
  });
  return {Result.Exited ? Result.ExitCode : -1, Result.Stderr};
}

// Everything in the folder the player's, and the folders above it open to the player.
void HandToPlayer(const std::filesystem::path& Path) {
  if (!Root()) return;
  ASSERT_EQ(chmod(Path.parent_path().c_str(), 0711), 0) << Path.parent_path();
  ASSERT_EQ(lchown(Path.c_str(), Nobody, Nobody), 0) << Path;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path)) {
    ASSERT_EQ(lchown(Entry.path().c_str(), Nobody, Nobody), 0) << Entry.path();
  }
}

TEST(FileReplacementTest, EveryShapeOfTheFileIsReplacedWholeWrittenInPlaceOrLeftAsItWas) {
  // A process that has surely ended: a child that exited and was waited for.
  const pid_t Gone = fork();
  ASSERT_GE(Gone, 0);
  if (Gone == 0) _exit(0);
  waitpid(Gone, nullptr, 0);
  const std::string Dead = "file." + std::to_string(Gone) + "-0.tmp";
  // The test itself lives on while its child replaces the file.
  const std::string Alive = "file." + std::to_string(getpid()) + "-0.tmp";
  const std::string Quoted = "\"" + New + "\"";
  const std::string OldQuoted = "\"" + Old + "\"";
  Heard = static_cast<char*>(
      mmap(nullptr, HeardCapacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Heard, MAP_FAILED);
  const ReplaceCase Cases[] = {
      {"nothing there yet", [] {}, nullptr, Ending::Finish, 0, "", Quoted, "file"},
      {"a file", [] { Put("file", Old, 0640); }, nullptr, Ending::Finish, 0, "", Quoted, "file",
       Written::Replaced},
      {"a chain of links, each relative to its own folder",
       [] {
         Folder("links");
         Folder("data");
         Put("data/table", Old);
         Link("links/first", "file");
         Link("../data/table", "links/first");
       },
       nullptr, Ending::Finish, 0, "", "link to links/first, link to ../data/table, " + Quoted,
       "data data/table file links links/first", Written::Replaced},
      {"a link that leads nowhere: the file is made where it leads", [] { Link("made", "file"); },
       nullptr, Ending::Finish, 0, "", "link to made, " + Quoted, "file made"},
      {"leftovers of a killed replacement and of a live one",
       [&] {
         Put("file", Old);
         Put(Dead, "leftover");
         Put(Alive, "leftover");
       },
       nullptr, Ending::Finish, 0, "", Quoted, "file " + Alive, Written::Replaced},
      {"a folder that takes no new file: the file is written in place",
       [] {
         Put("file", Old);
         chmod(".", 0555);
       },
       nullptr, Ending::Finish, 0, "", Quoted, "file", Written::SameFile},
      {"abandoned", [] { Put("file", Old); }, nullptr, Ending::Abandon, 0, "", OldQuoted, "file",
       Written::SameFile},
      {"gone out of scope unfinished", [] { Put("file", Old); }, nullptr, Ending::OutOfScope, 0, "",
       OldQuoted, "file", Written::SameFile},
      // A write past the file-size limit is the error report, not the end by SIGXFSZ, and the
      // file stays whole, whichever way it was to be written.
      {"a file-size limit of 0 bytes", [] { Put("file", Old); }, SizeLimit(0), Ending::Finish,
       DiskWriteError, Report(DiskWriteError, "File too large"), OldQuoted, "file",
       Written::SameFile},
      {"a file-size limit of 20 bytes", [] { Put("file", Old); }, SizeLimit(20), Ending::Finish,
       DiskWriteError, Report(DiskWriteError, "File too large"), OldQuoted, "file",
       Written::SameFile},
      {"a file-size limit of 0 bytes, written in place",
       [] {
         Put("file", Old);
         chmod(".", 0555);
       },
       SizeLimit(0), Ending::Finish, DiskWriteError, Report(DiskWriteError, "File too large"),
       OldQuoted, "file", Written::SameFile},
      {"a file-size limit of 20 bytes, written in place",
       [] {
         Put("file", Old);
         chmod(".", 0555);
       },
       SizeLimit(20), Ending::Finish, DiskWriteError, Report(DiskWriteError, "File too large"),
       OldQuoted, "file", Written::SameFile},
      {"a shorter file written in place is cut to its length",
       [] {
         Put("file", Old);
         chmod(".", 0555);
       },
       nullptr, Ending::Finish, 0, "", "\"short\r\n\"", "file", Written::SameFile, nullptr, nullptr,
       "short\r\n"},
      // The in-place rewrite writes only the file that Begin found at the name.
      {"another file put at the name before an in-place finish",
       [] {
         Put("file", Old);
         chmod(".", 0555);
       },
       nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Another file took its place after it was read"),
       "\"a neighbour's\"", "file", Written::Either, nullptr,
       [] {
         Put("other", "a neighbour's", 0666);
         rename("other", "file");
       }},
      {"a link to another file of the player put at the name before an in-place finish",
       [] {
         Put("file", Old);
         Put("mine", "the player's own");
         chmod(".", 0555);
       },
       nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Another file took its place after it was read"),
       "link to mine, \"the player's own\"", "file mine", Written::Either, nullptr,
       [] {
         unlink("file");
         Link("mine", "file");
       }},
      {"a folder took the file's place before the finish", [] { Put("file", Old); },
       [] {
         unlink("file");
         mkdir("file", 0755);
       },
       Ending::Finish, FileAccessDenied, Report(FileAccessDenied, "Is a directory"), "folder",
       "file"},
      {"a file the player may not write", [] { Put("file", Old, 0444); }, nullptr, Ending::Finish,
       FileAccessDenied, Report(FileAccessDenied, "Permission denied"), OldQuoted, "file",
       Written::SameFile},
      {"nothing there, in a folder that takes no new file", [] { chmod(".", 0555); }, nullptr,
       Ending::Finish, FileAccessDenied, Report(FileAccessDenied, "Permission denied"), "nothing",
       ""},
      {"a folder", [] { Folder("file"); }, nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Is a directory"), "folder", "file"},
      {"a pipe", [] { mkfifo("file", 0644); }, nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Not a regular file"), "pipe", "file"},
      {"a link loop",
       [] {
         Link("loop", "file");
         Link("file", "loop");
       },
       nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Too many levels of symbolic links"),
       "link to loop, link to file, a loop", "file loop"},
      {"another user's link in a shared sticky folder is not followed",
       [] {
         Put("mine", Old);
         Link("mine", "file");
         chmod(".", 01777);
       },
       nullptr, Ending::Finish, FileAccessDenied,
       Report(FileAccessDenied, "Symbolic link of another user in a shared folder"),
       "link to mine, " + OldQuoted, "file mine", Written::SameFile,
       [] { ASSERT_EQ(lchown("file", 1, 1), 0); }},
  };
  const bool Filter = CanRefuseUnnamedFiles();
  for (const Temporary From : {Temporary::Unnamed, Temporary::Named}) {
    if (From == Temporary::Named && !Filter) continue;
    SCOPED_TRACE(From == Temporary::Named ? "a named temporary file" : "an unnamed temporary file");
    for (const ReplaceCase& Case : Cases) {
      SCOPED_TRACE(Case.What);
      if ((Case.Neighbour || Case.NeighbourBetween) && !Root()) continue;
      ScratchFolder Scratch{"replacement"};
      Case.SetUp();
      HandToPlayer(Scratch.Path());
      const struct stat Before = EndOf("file");
      Heard[0] = '\0';
      const auto [Code, Stderr] = Play(Case, From);
      // Back to a folder the test may look into and remove.
      chmod(".", 0700);
      EXPECT_EQ(Code, Case.ExitCode);
      EXPECT_EQ(Stderr, Case.Report);
      EXPECT_EQ(Describe("file"), Case.After);
      EXPECT_EQ(Names(), Case.Names);
      // The observer hears of a replacement once it is complete, by the name it was begun with,
      // and of nothing else.
      const bool Complete = Case.End == Ending::Finish && Case.ExitCode == 0;
      EXPECT_EQ(std::string(Heard), Complete ? "file: " + Case.Bytes : "");
      const struct stat After = EndOf("file");
      if (Case.How == Written::Replaced) {
        EXPECT_NE(After.st_ino, Before.st_ino);
      } else if (Case.How == Written::SameFile) {
        EXPECT_EQ(After.st_ino, Before.st_ino);
      }
      // A replaced file keeps the old one's permissions.
      if (Case.How != Written::Either) {
        EXPECT_EQ(After.st_mode, Before.st_mode);
      }
    }
  }
  munmap(Heard, HeardCapacity);
  if (!Filter) {
    GTEST_SKIP() << "no filter of system calls here: the cases ran with unnamed temporary files "
                    "only, not with named ones";
  }
}

TEST(FileReplacementTest, AnotherUsersFilesUnderOurTemporaryNamesCannotBlockTheReplacement) {
  if (!Root()) GTEST_SKIP() << "another user's files need root to be made";
  const bool Filter = CanRefuseUnnamedFiles();
  for (const Temporary From : {Temporary::Unnamed, Temporary::Named}) {
    if (From == Temporary::Named && !Filter) continue;
    SCOPED_TRACE(From == Temporary::Named ? "a named temporary file" : "an unnamed temporary file");
    ScratchFolder Scratch{"replacement"};
    Put("file", Old);
    HandToPlayer(Scratch.Path());
    const ChildResult Result = RunInChild([From] {
      // Our pid is public: a neighbour makes 200 files of the names it could lead to, as
      // "file.<pid>-<n>.tmp" with the first 200 numbers.
      for (int N = 0; N < 200; ++N) {
        Put("file." + std::to_string(getpid()) + "-" + std::to_string(N) + ".tmp", "", 0644);
      }
      if (!BecomeNobody()) return 240;
      if (From == Temporary::Named && !RefuseUnnamedFiles()) return 241;
      FileReplacement Replacing;
      Replacing.Begin("file");
      Replacing.Finish(New);
      return 0;
    });
    chmod(".", 0700);
    EXPECT_TRUE(Result.Exited);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Describe("file"), "\"" + New + "\"");
    // The neighbour's files stay as they were, and nothing of ours stays beside them.
    int Theirs = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(".")) {
      if (Entry.path().filename() == "file") continue;
      struct stat Info {};
      ASSERT_EQ(lstat(Entry.path().c_str(), &Info), 0);
      EXPECT_EQ(Info.st_uid, 0u) << Entry.path();
      EXPECT_EQ(Info.st_size, 0) << Entry.path();
      ++Theirs;
    }
    EXPECT_EQ(Theirs, 200);
  }
}

// A file system of its own, FsType on an image with 1 KiB blocks, mounted with a loop device on
// "disk" here in a mount namespace of the calling child; "disk" is the player's. False, with the
// reason on standard error, where the machine cannot make or mount one.
bool OwnDisk(const std::string& FsType) {
  const std::string Make = "mkfs." + FsType + " -q -F -b 1024 -m 0 image 256 >/dev/null 2>&1";
  if (std::system(("truncate -s 256K image && " + Make).c_str()) != 0) {
    std::fprintf(stderr, "no %s image (mkfs.%s)\n", FsType.c_str(), FsType.c_str());
    return false;
  }
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    std::fprintf(stderr, "no mount namespace of its own: %s\n", std::strerror(errno));
    return false;
  }
  Folder("disk");
  if (std::system(("mount -t " + FsType + " -o loop image disk >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "the %s image cannot be mounted (no loop device?)\n", FsType.c_str());
    return false;
  }
  return chown("disk", Nobody, Nobody) == 0;
}

// Takes every free block of the disk but Spare KiB, as the player, in "disk/filler".
void FillAllBut(off_t Spare) {
  const int Fd = open("disk/filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string Block(1024, 'x');
  while (write(Fd, Block.data(), Block.size()) > 0) {
  }
  while (write(Fd, "x", 1) > 0) {
  }
  struct stat Info {};
  fstat(Fd, &Info);
  if (Spare > 0 && ftruncate(Fd, Info.st_size > Spare * 1024 ? Info.st_size - Spare * 1024 : 0)) {
    std::perror("filler");
  }
  close(Fd);
}

struct FullDiskCase {
  const char* What;
  const char* FsType;
  off_t SpareKiB;      // free space left beside the filler
  std::size_t Length;  // the new contents' length; the old are "old lines\r\n"
};

TEST(FileReplacementTest, AFullDiskInPlaceLeavesTheOldFileWholeWithTheErrorReport) {
  if (!Root()) GTEST_SKIP() << "a file system of its own needs root";
  const FullDiskCase Cases[] = {
      // ext4 reserves the room before anything is written, and has none.
      {"ext4, full, a file that grows past its one block", "ext4", 0, 1100},
      // ext2 cannot reserve: the write itself runs out of room.
      {"ext2, full, a file that grows past its one block", "ext2", 0, 1100},
      // Room for the first page but not the second: the write stops half-way, after the first
      // bytes changed, and the old ones are put back.
      {"ext2, three blocks to spare, a file that grows past a page", "ext2", 3, 6000},
  };
  std::string Skipped;
  for (const FullDiskCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    ScratchFolder Scratch{"replacement"};
    HandToPlayer(Scratch.Path());
    const std::string Bytes(Case.Length, 'n');
    const ChildResult Result = RunInChild([&Case, &Bytes] {
      if (!OwnDisk(Case.FsType)) return 200;
      Put("disk/file", Old);
      if (chown("disk/file", Nobody, Nobody) != 0 || !BecomeNobody()) return 240;
      FillAllBut(Case.SpareKiB);
      // A folder that takes no new file: the file is written in place.
      if (chmod("disk", 0555) != 0) return 242;
      FileReplacement Replacing;
      Replacing.Begin("disk/file");
      Replacing.Finish(Bytes);
      return 0;
    });
    ASSERT_TRUE(Result.Exited);
    if (Result.ExitCode == 200) {
      Skipped += std::string("\n  ") + Case.What + ": " + Result.Stderr;
      continue;
    }
    EXPECT_EQ(Result.ExitCode, DiskWriteError);
    EXPECT_EQ(Result.Stderr, "Runtime error 101: disk/file: No space left on device\n");
    // The child's mount went with it: its image holds what the disk held.
    const ChildResult Look = RunInChild([&Case] {
      if (unshare(CLONE_NEWNS) != 0 ||
          mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          std::system(
              ("mount -t " + std::string(Case.FsType) + " -o loop,ro image disk >/dev/null 2>&1")
                  .c_str()) != 0) {
        return 200;
      }
      std::fprintf(stderr, "%s", Describe("disk/file").c_str());
      return 0;
    });
    EXPECT_EQ(Look.ExitCode, 0);
    EXPECT_EQ(Look.Stderr, "\"" + Old + "\"");
  }
  if (!Skipped.empty()) GTEST_SKIP() << "cases not run:" << Skipped;
}

}  // namespace
