// toplist.dat in every shape a folder can give it, each played as a whole game on the headless
// host by a player who is not root: what the player sees (the best-times view, the name prompt
// and the again question after a record, or the error report and the exit code) and what is on
// the disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "game/program.h"
#include "platform/codepage.h"
#include "platform/recording.h"
#include "support/file_shapes.h"
#include "support/scratch_dir.h"

namespace {

const std::string OldTable = "50\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n";
// Level 1 won in 12 seconds by "Uj", over the old table and over the defaults.
const std::string NewTable = "12\r\n1500\r\n3000\r\nUj\r\nBela\r\nCili\r\n";
const std::string DefaultBytes = "50\r\n1500\r\n3000\r\nBajnok\r\nM\xA2ricka\r\nT\x94rpicur\r\n";
const std::string NewOverDefaults = "12\r\n1500\r\n3000\r\nUj\r\nM\xA2ricka\r\nT\x94rpicur\r\n";

// The settings menu's entry " A legjobb idök", and the again question's "  Nem....  ".
void ClickBestTimes(HeadlessHost& H) {
  H.Click(EntryX(30), EntryY(15, 10));
}
void ClickNo(HeadlessHost& H) {
  H.Click(EntryX(370), EntryY(298, 2));
}

std::string Escaped(const std::string& Bytes) {
  std::string Text;
  for (const char Ch : Bytes) {
    const auto Byte = static_cast<unsigned char>(Ch);
    if (Ch == '\r') {
      Text += "\\r";
    } else if (Ch == '\n') {
      Text += "\\n";
    } else if (Byte >= 32 && Byte < 127) {
      Text += Ch;
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", Byte);
      Text += Hex;
    }
  }
  return Text;
}

std::string PlayersFile(const std::string& Bytes) {
  return "the player's file " + Escaped(Bytes);
}
std::string OthersFile(const std::string& Bytes) {
  return "another user's file " + Escaped(Bytes);
}

// What stands at Name, its links followed one by one: "link to T, " for each, then the kind of
// what is at the end; a regular file with its owner and its bytes.
std::string Describe(const std::string& Name) {
  return DescribeFileAt(Name, [](const std::string& Path, const struct stat& Info) {
    // A file its owner may not read (when the tests do not run as root) is let read for a look.
    const bool Locked = access(Path.c_str(), R_OK) != 0 && Info.st_uid == geteuid();
    if (Locked) chmod(Path.c_str(), Info.st_mode | S_IRUSR);
    std::ifstream In(Path, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    if (Locked) chmod(Path.c_str(), Info.st_mode & 07777);
    return Info.st_uid == PlayerUid() ? PlayersFile(Bytes) : OthersFile(Bytes);
  });
}

std::string JoinedNames() {
  std::string Text;
  for (const std::string& N : FolderNames()) Text += (Text.empty() ? "" : " ") + N;
  return Text;
}

// Setting up a case, as root when the tests run as root: files of the player or of another user.
void Put(const std::string& Name, const std::string& Bytes, mode_t Mode, bool Players = true) {
  WriteFileBytes(Name, Bytes);
  if (chmod(Name.c_str(), Mode) != 0 ||
      (Players ? chown(Name.c_str(), PlayerUid(), PlayerGid()) : chown(Name.c_str(), 0, 0)) != 0) {
    std::perror(Name.c_str());
  }
}
void Link(const std::string& To, const std::string& Name) {
  if (symlink(To.c_str(), Name.c_str()) != 0) std::perror(Name.c_str());
}
void Folder(const std::string& Name) {
  if (mkdir(Name.c_str(), 0755) != 0 || chown(Name.c_str(), PlayerUid(), PlayerGid()) != 0) {
    std::perror(Name.c_str());
  }
}
void Pipe(const std::string& Name) {
  if (mkfifo(Name.c_str(), 0666) != 0) std::perror(Name.c_str());
}
void Socket(const std::string& Name) {
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::strncpy(Address.sun_path, Name.c_str(), sizeof Address.sun_path - 1);
  if (bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
    std::perror(Name.c_str());
  }
  close(Fd);
}
// Fills the disk up to its last byte.
void Fill(const std::string& Name) {
  const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string Block(4096, 'x');
  while (write(Fd, Block.data(), Block.size()) > 0) {
  }
  while (write(Fd, "x", 1) > 0) {
  }
  close(Fd);
}

// Says on standard error which step of setting up a case failed, and why.
bool Done(bool Succeeded, const char* Step) {
  if (!Succeeded) std::fprintf(stderr, "%s: %s\n", Step, std::strerror(errno));
  return Succeeded;
}

// The current folder on a small file system of its own, for this child alone. A root whose / is
// no mount point (a chroot into a plain folder) refuses to make / private.
bool OwnSmallDisk(const std::string& Path) {
  return Done(unshare(CLONE_NEWNS) == 0, "a mount namespace of its own (unshare)") &&
         Done(mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0,
              "/ made private in it (is / a mount point?)") &&
         Done(mount("tmpfs", Path.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0,
              "a 64 KiB tmpfs on the scratch folder") &&
         Done(chdir(Path.c_str()) == 0, "into the tmpfs") &&
         Done(chown(".", PlayerUid(), PlayerGid()) == 0, "the tmpfs given to the player");
}
// The file-size limit (ulimit -f) of the game from now on, in bytes.
void SizeLimit(rlim_t Bytes) {
  const rlimit Limit{Bytes, Bytes};
  if (setrlimit(RLIMIT_FSIZE, &Limit) != 0) std::perror("setrlimit");
}
bool ReadOnlyDisk(const std::string& Path) {
  return mount(nullptr, Path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The user's data folder at data/ here (XDG_DATA_HOME), empty, and the folders above the current
// one open to the player, as a home folder's are.
void UseDataFolder(const std::string& Path) {
  Folder("data");
  chmod("..", 0711);
  setenv("XDG_DATA_HOME", (Path + "/data").c_str(), 1);
}

enum class Play {
  View,  // opens the best-times view, closes it, ends the game with Esc
  Win,   // solves the 8 x 8 field in 12 seconds, types "Uj", answers "Nem" to the again question
};

struct FaultCase {
  const char* What;
  // The case needs root: another user's file, a device node, a file system of its own.
  bool NeedsRoot;
  bool OwnDisk;
  std::function<void(const std::string& Path)> SetUp;  // in the scratch folder, before the game
  Play Action;
  // What the player sees, in order.
  std::string Seen;
  int ExitCode;
  std::string Report;  // standard error, whole
  // Afterwards: what toplist.dat is (Describe) and every name in the folder.
  std::string After;
  std::string Names;
  // Where the game keeps its table in the user's data folder (data/ here): what stands at
  // data/vordelimus/toplist.dat afterwards; not looked at when empty.
  std::string Data = "";
  // The game runs on a recorder, as the window and the page run it: a record writes its replay.
  bool Recorded = false;
};

// What the child found, in memory that it shares with the test.
struct Outcome {
  int ExitCode;
  bool ScriptRanOut;
  char Seen[256];
  char After[2048];
  char Names[512];
  char Data[2048];
};

void Store(char* To, std::size_t Capacity, const std::string& Text) {
  std::snprintf(To, Capacity, "%s", Text.c_str());
}

// Plays one case in a forked child and says what came of it.
int PlayCase(const FaultCase& Case, const std::string& Path, Outcome& Out) {
  // A game that hangs on its file ends here, and the test says so.
  alarm(10);
  if (Case.OwnDisk && !OwnSmallDisk(Path)) return 241;
  if (!Case.OwnDisk &&
      !Done(chown(".", PlayerUid(), PlayerGid()) == 0, "the folder given to the player"))
    return 242;
  Case.SetUp(Path);
  if (!Done(BecomePlayer(), "becoming the player")) return 240;
  HeadlessHost Script;
  Script.SetTimeOfDay(424242);
  Scenario Game{Script};
  std::string Seen;
  const auto Saw = [&Seen](const std::string& What) { Seen += (Seen.empty() ? "" : ", ") + What; };
  if (Case.Action == Play::View) {
    Game.Then([](HeadlessHost& H) { ClickBestTimes(H); })
        .Then([&Saw](HeadlessHost& H) {
          // The view centres its texts: the first level's time on x 400, its holder on 530.
          Saw("the view: " + ReadText(392, 220, 2, 8) + " " + ReadText(506, 220, 6, 8));
          H.Key(27);
        })
        .Then([](HeadlessHost& H) { H.Key(27); });
  } else {
    Game.Then([](HeadlessHost& H) {
          H.Advance(12000);
          FlagEveryMine(H);
        })
        .Then([&Saw](HeadlessHost& H) {
          if (ReadText(230, 373, 15, 8) == "Ird be a neved:") Saw("the name prompt");
          H.Text("Uj").Key(13);
        })
        .Then([&Saw](HeadlessHost& H) {
          Saw("the table: " + ReadText(370, 220, 2, 8) + " " + ReadText(470, 220, 2, 8));
          if (ReadText(376, 301, 11, 6) == std::string(Cp("   Újra ?  ")))
            Saw("the again question");
          ClickNo(H);
        });
  }
  Game.Start();
  std::optional<RecordingHost> Recorder;
  if (Case.Recorded) Recorder.emplace(Script, "0.1-test", 1);
  const HeadlessResult Result =
      Recorder ? RunHeadlessOn(*Recorder, RunProgram) : RunHeadless(Script, RunProgram);
  Recorder.reset();
  if (!Done(BackToRoot(), "back to root")) return 243;
  Out.ExitCode = Result.ExitCode;
  Out.ScriptRanOut = Result.ScriptRanOut;
  Store(Out.Seen, sizeof Out.Seen, Seen);
  Store(Out.After, sizeof Out.After, Describe("toplist.dat"));
  Store(Out.Names, sizeof Out.Names, JoinedNames());
  if (!Case.Data.empty()) Store(Out.Data, sizeof Out.Data, Describe("data/vordelimus/toplist.dat"));
  return 0;
}

std::string ErrorLine(int Code, const std::string& Cause) {
  return "Runtime error " + std::to_string(Code) + ": toplist.dat: " + Cause + "\n";
}

TEST(ToplistFaultsTest, EveryShapeOfTheTableEndsInTheViewTheAgainQuestionOrTheErrorReport) {
  const std::string NotRegular = ErrorLine(5, "Not a regular file");
  const std::string Folder5 = ErrorLine(5, "Is a directory");
  const std::string Denied = ErrorLine(5, "Permission denied");
  const std::string Loop = ErrorLine(5, "Too many levels of symbolic links");
  const std::string Prompted = "the name prompt, the table: 12 Uj, the again question";
  const FaultCase Cases[] = {
      // Nothing that is not a regular file is opened in a way that waits, read, or replaced.
      {"a pipe", false, false, [](auto&) { Pipe("toplist.dat"); }, Play::View, "", 5, NotRegular,
       "pipe", "toplist.dat"},
      {"a device node like /dev/zero", true, false,
       [](auto&) { mknod("toplist.dat", S_IFCHR | 0666, makedev(1, 5)); }, Play::View, "", 5,
       NotRegular, "device", "toplist.dat"},
      {"a socket", false, false, [](auto&) { Socket("toplist.dat"); }, Play::View, "", 5,
       NotRegular, "socket", "toplist.dat"},
      {"a link to /dev/null", false, false, [](auto&) { Link("/dev/null", "toplist.dat"); },
       Play::View, "", 5, NotRegular, "link to /dev/null, device", "toplist.dat"},
      {"a link to /dev/zero", false, false, [](auto&) { Link("/dev/zero", "toplist.dat"); },
       Play::View, "", 5, NotRegular, "link to /dev/zero, device", "toplist.dat"},
      {"a link to /dev/full", false, false, [](auto&) { Link("/dev/full", "toplist.dat"); },
       Play::View, "", 5, NotRegular, "link to /dev/full, device", "toplist.dat"},
      {"a link to a pipe", false, false,
       [](auto&) {
         Pipe("pipe");
         Link("pipe", "toplist.dat");
       },
       Play::View, "", 5, NotRegular, "link to pipe, pipe", "pipe toplist.dat"},
      {"a link loop", false, false,
       [](auto&) {
         Link("loop", "toplist.dat");
         Link("toplist.dat", "loop");
       },
       Play::View, "", 5, Loop, "link to loop, link to toplist.dat, a loop", "loop toplist.dat"},
      {"a folder", false, false, [](auto&) { Folder("toplist.dat"); }, Play::View, "", 5, Folder5,
       "folder", "toplist.dat"},
      // A table that is there but cannot be read is not made afresh: its records stay.
      {"the player's table, unreadable (mode 200)", false, false,
       [](auto&) { Put("toplist.dat", OldTable, 0200); }, Play::View, "", 5, Denied,
       PlayersFile(OldTable), "toplist.dat"},
      {"another user's table that the player may write but not read", true, false,
       [](auto&) { Put("toplist.dat", OldTable, 0602, false); }, Play::View, "", 5, Denied,
       OthersFile(OldTable), "toplist.dat"},
      // Links that lead nowhere get their table made where they lead, and stay links.
      {"a dangling link", false, false, [](auto&) { Link("table", "toplist.dat"); }, Play::View,
       "the view: 50 Bajnok", 0, "", "link to table, " + PlayersFile(DefaultBytes),
       "table toplist.dat"},
      {"a dangling chain, each link relative to its own folder", false, false,
       [](auto&) {
         Folder("links");
         Folder("data");
         Link("links/first", "toplist.dat");
         Link("../data/table", "links/first");
       },
       Play::Win, Prompted, 0, "",
       "link to links/first, link to ../data/table, " + PlayersFile(NewOverDefaults),
       "data links toplist.dat"},
      {"a chain of links to a table", false, false,
       [](auto&) {
         Folder("sub");
         Put("sub/table", OldTable, 0644);
         Link("sub/table", "second");
         Link("second", "toplist.dat");
       },
       Play::Win, Prompted, 0, "", "link to second, link to sub/table, " + PlayersFile(NewTable),
       "second sub toplist.dat"},
      // A folder that takes no new file: the table is written in place, as it always was.
      {"a read-only folder with a writable table", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         chmod(".", 0555);
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist.dat"},
      {"a sticky folder with another user's writable table", true, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0666, false);
         if (chown(".", 0, 0) != 0 || chmod(".", 01777) != 0) std::perror("sticky");
       },
       Play::Win, Prompted, 0, "", OthersFile(NewTable), "toplist.dat"},
      // With no table in the current folder, the table lives in the user's data folder, which is
      // made when the table is first written there; the current folder is never written.
      {"no table here, in a folder the player cannot write: a win", false, false,
       [](const std::string& Path) {
         UseDataFolder(Path);
         chmod(".", 0555);
       },
       Play::Win, Prompted, 0, "", "nothing", "data", PlayersFile(NewOverDefaults)},
      {"no table here, in a folder the player cannot write: the view", false, false,
       [](const std::string& Path) {
         UseDataFolder(Path);
         chmod(".", 0555);
       },
       Play::View, "the view: 50 Bajnok", 0, "", "nothing", "data", PlayersFile(DefaultBytes)},
      {"a table here is the one used, not the data folder's", false, false,
       [](const std::string& Path) {
         Put("toplist.dat", OldTable, 0644);
         UseDataFolder(Path);
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "data toplist.dat", "nothing"},
      // The disk refuses: the error report, and the old table is still there.
      {"a full disk", true, true,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         Fill("filler");
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "No space left on device"),
       PlayersFile(OldTable), "filler toplist.dat"},
      {"a read-only disk", true, true,
       [](const std::string& Path) {
         Put("toplist.dat", OldTable, 0644);
         if (!ReadOnlyDisk(Path)) std::perror("read-only");
       },
       Play::Win, "the name prompt", 5, ErrorLine(5, "Read-only file system"),
       PlayersFile(OldTable), "toplist.dat"},
      // Another user who knows the game's pid takes the temporary names it would once have
      // used, "table.<pid>-0.tmp" to "-199.tmp", in the shared folder where the table is.
      {"another user's files under the game's temporary names", true, false,
       [](auto&) {
         if (mkdir("shared", 01777) != 0 || chmod("shared", 01777) != 0) std::perror("shared");
         Put("shared/table", OldTable, 0644);
         Link("shared/table", "toplist.dat");
         for (int N = 0; N < 200; ++N) {
           Put("shared/table." + std::to_string(getpid()) + "-" + std::to_string(N) + ".tmp", "",
               0644, false);
         }
       },
       Play::Win, Prompted, 0, "", "link to shared/table, " + PlayersFile(NewTable),
       "shared toplist.dat"},
      // A file-size limit (ulimit -f) below the table: the error report, not the end by SIGXFSZ,
      // and the old table whole, replaced or written in place.
      {"a file-size limit of 0 bytes", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         SizeLimit(0);
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "File too large"), PlayersFile(OldTable),
       "toplist.dat"},
      {"a file-size limit of 20 bytes", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         SizeLimit(20);
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "File too large"), PlayersFile(OldTable),
       "toplist.dat"},
      {"a file-size limit of 0 bytes, in a read-only folder", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         chmod(".", 0555);
         SizeLimit(0);
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "File too large"), PlayersFile(OldTable),
       "toplist.dat"},
      {"a file-size limit of 20 bytes, in a read-only folder", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         chmod(".", 0555);
         SizeLimit(20);
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "File too large"), PlayersFile(OldTable),
       "toplist.dat"},
      // A recorded run writes the won field's replay beside the table, where the folder takes it;
      // where it does not, the record is saved without one.
      {"a recorded win", false, false, [](auto&) { Put("toplist.dat", OldTable, 0644); },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist-1.replay toplist.dat", "",
       true},
      {"a recorded win in a read-only folder with a writable table", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         chmod(".", 0555);
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist.dat", "", true},
      {"a recorded win in a read-only folder with a writable old replay", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         Put("toplist-1.replay", "old", 0644);
         chmod(".", 0555);
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist-1.replay toplist.dat", "",
       true},
      {"a recorded win beside an old replay the player may not write: it goes", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         Put("toplist-1.replay", "old", 0444);
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist.dat", "", true},
      {"a recorded win where a folder has the replay's name", false, false,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         Folder("toplist-1.replay");
       },
       Play::Win, Prompted, 0, "", PlayersFile(NewTable), "toplist-1.replay toplist.dat", "",
       true},
      {"a recorded win on a full disk", true, true,
       [](auto&) {
         Put("toplist.dat", OldTable, 0644);
         Fill("filler");
       },
       Play::Win, "the name prompt", 101, ErrorLine(101, "No space left on device"),
       PlayersFile(OldTable), "filler toplist.dat", "", true},
  };
  auto* Shared = static_cast<Outcome*>(
      mmap(nullptr, sizeof(Outcome), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(Shared, MAP_FAILED);
  std::vector<std::string> NotRun;
  for (const FaultCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (Case.NeedsRoot && !TestsRunAsRoot()) {
      NotRun.push_back(Case.What);
      continue;
    }
    ScratchFolder Scratch{"toplist-faults"};
    const std::string Path = Scratch.Path().string();
    *Shared = Outcome{};
    const ChildResult Child = RunInChild([&] { return PlayCase(Case, Path, *Shared); });
    if (!Child.Exited || Child.ExitCode != 0) {
      ADD_FAILURE() << (Child.Exited ? "the case could not be set up: " : "the game hung: ")
                    << Child.Stderr;
      chmod(Path.c_str(), 0700);
      continue;
    }
    EXPECT_EQ(Shared->Seen, Case.Seen);
    EXPECT_EQ(Shared->ExitCode, Case.ExitCode);
    EXPECT_FALSE(Shared->ScriptRanOut);
    EXPECT_EQ(Child.Stderr, Case.Report);
    EXPECT_EQ(Shared->After, Case.After);
    EXPECT_EQ(Shared->Names, Case.Names);
    if (!Case.Data.empty()) {
      EXPECT_EQ(Shared->Data, Case.Data);
    }
    // Back to a folder the test may remove.
    chmod(Path.c_str(), 0700);
  }
  munmap(Shared, sizeof(Outcome));
  if (!NotRun.empty()) {
    std::string List;
    for (const std::string& What : NotRun) List += "\n  " + What;
    GTEST_SKIP() << "these cases need root (another user's file, a device node or a file system "
                    "of their own) and were not run:"
                 << List;
  }
}

}  // namespace
