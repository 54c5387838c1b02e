// The place of toplist.dat, decided at start-up: the user's data folder is made and its table
// opened or made there at once; a data folder that cannot hold the table, or that is not the
// player's alone, is said on standard error with its cause and path, and the win that follows
// keeps its record in the current folder. Each case is played in a child by a player who is not
// root: ChooseBestTimesFile, then a record of 12 s on the first level, "Uj".
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "besttimes/besttimes.h"
#include "besttimes/besttimes_support.h"
#include "platform/headless/headless_host.h"
#include "screen/clock.h"
#include "support/scratch_dir.h"

namespace {

const std::string Record = "12\r\n1500\r\n3000\r\nUj\r\nM\xA2ricka\r\nT\x94rpicur\r\n";

// Setting up a case, as root when the tests run as root: a folder, file or link of the player's.
void Own(const std::string& Name) {
  if (lchown(Name.c_str(), PlayerUid(), PlayerGid()) != 0) std::perror(Name.c_str());
}
void MakeFolder(const std::string& Name, mode_t Mode, bool Players = true) {
  if (mkdir(Name.c_str(), 0700) != 0) std::perror(Name.c_str());
  if (Players) Own(Name);
  // After the owner: chown clears nothing of a folder's mode, but mkdir's is cut by the umask.
  if (chmod(Name.c_str(), Mode) != 0) std::perror(Name.c_str());
}

// No descriptor left to open: the soft limit at the lowest free one. Before, the limits as they
// were, for putting them back.
bool NoDescriptorLeft(rlimit& Before) {
  const int Free = dup(0);
  if (Free < 0 || getrlimit(RLIMIT_NOFILE, &Before) != 0) return false;
  close(Free);
  const rlimit Limit{static_cast<rlim_t>(Free), Before.rlim_max};
  return setrlimit(RLIMIT_NOFILE, &Limit) == 0;
}

struct PlaceCase {
  const char* What;
  bool NeedsRoot;  // another user's folder
  // XDG_DATA_HOME, after the current folder's path.
  std::string DataHome;
  // In the current folder, before the player takes over.
  std::function<void()> SetUp;
  bool NoDescriptors;
  // The start-up's line on standard error, <here> and <data> standing for the current folder and
  // XDG_DATA_HOME; empty when nothing is said.
  std::string Line;
  // Where the record is afterwards: "here" (./toplist.dat), "data" (the data folder's table), or
  // the error report that the win ended with instead.
  std::string Kept;
  int ExitCode = 0;
};

std::string Expand(std::string Text, const std::string& Here, const std::string& Data) {
  for (const auto& [Name, Value] :
       {std::pair<std::string, std::string>{"<data>", Data}, {"<here>", Here}}) {
    for (auto At = Text.find(Name); At != std::string::npos;
         At = Text.find(Name, At + Value.size())) {
      Text.replace(At, Name.size(), Value);
    }
  }
  return Text;
}

class DataFolderPlaceTest : public BestTimesTest {};

TEST_F(DataFolderPlaceTest, AnUnusableDataFolderIsSaidAtStartUpAndTheCurrentFolderKeepsTheRecord) {
  const std::string KeptHere = "; they are kept in <here>/toplist.dat\n";
  const std::string Unfit =
      "vordelimus: cannot keep the best times in <data>/vordelimus/toplist.dat: ";
  const std::string NotYours =
      "vordelimus: bad owner or permissions on <data>/vordelimus (it must be yours, and neither "
      "group nor others may write it)";
  const PlaceCase Cases[] = {
      {"a data folder to be made: made, used, nothing said", false, "/data", [] {}, false, "",
       "data"},
      {"the player's own data folder with its table", false, "/data",
       [] {
         MakeFolder("data", 0755);
         MakeFolder("data/vordelimus", 0700);
         WriteFileBytes("data/vordelimus/toplist.dat", DefaultBytes);
         Own("data/vordelimus/toplist.dat");
       },
       false, "", "data"},
      {"a table here: the data folder is not even made", false, "/data",
       [] {
         WriteFileBytes("toplist.dat", DefaultBytes);
         Own("toplist.dat");
       },
       false, "", "here"},
      {"XDG_DATA_HOME a file", false, "/data",
       [] {
         WriteFileBytes("data", "");
         Own("data");
       },
       false, Unfit + "Not a directory" + KeptHere, "here"},
      // The refused mkdir is the cause, not the missing folder it leaves.
      {"XDG_DATA_HOME a read-only folder", false, "/data", [] { MakeFolder("data", 0555); }, false,
       Unfit + "Permission denied" + KeptHere, "here"},
      {"XDG_DATA_HOME a folder of mode 000", false, "/data", [] { MakeFolder("data", 0); }, false,
       Unfit + "Permission denied" + KeptHere, "here"},
      {"XDG_DATA_HOME a name too long", false, "/" + std::string(300, 'x'), [] {}, false,
       "vordelimus: cannot keep the best times in <data>/vordelimus/toplist.dat: File name too "
       "long" +
           KeptHere,
       "here"},
      {"XDG_DATA_HOME a link that leads nowhere", false, "/data",
       [] {
         if (symlink("gone", "data") != 0) std::perror("data");
         Own("data");
       },
       false, Unfit + "No such file or directory" + KeptHere, "here"},
      {"a folder where the table should be", false, "/data",
       [] {
         MakeFolder("data", 0755);
         MakeFolder("data/vordelimus", 0700);
         MakeFolder("data/vordelimus/toplist.dat", 0700);
       },
       false, Unfit + "Is a directory" + KeptHere, "here"},
      {"another user's vordelimus/ that everyone may write", true, "/data",
       [] {
         MakeFolder("data", 0755);
         MakeFolder("data/vordelimus", 0777, false);
       },
       false, NotYours + KeptHere, "here"},
      {"the player's vordelimus/ that the group may write", false, "/data",
       [] {
         MakeFolder("data", 0755);
         MakeFolder("data/vordelimus", 0770);
       },
       false, NotYours + KeptHere, "here"},
      // Where no place can hold the table, the line says both, and the win ends with the error
      // report, as it always did.
      {"neither the data folder nor a read-only current folder", false, "/data",
       [] {
         WriteFileBytes("data", "");
         Own("data");
         chmod(".", 0555);
       },
       false, Unfit + "Not a directory; nor in <here>/toplist.dat: Permission denied\n",
       "Runtime error 3: <data>/vordelimus/toplist.dat: Not a directory\n", 3},
      // No descriptor left at start-up (ulimit -n): neither place can be tried, and the data
      // folder's table stays the one named; with descriptors again the win records there.
      {"no descriptor left at start-up", false, "/data", [] {}, true,
       Unfit + "Too many open files; nor in <here>/toplist.dat: Too many open files\n", "data"},
  };
  std::vector<std::string> NotRun;
  for (const PlaceCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (Case.NeedsRoot && !TestsRunAsRoot()) {
      NotRun.push_back(Case.What);
      continue;
    }
    ScratchFolder Scratch{"datafolder-place"};
    const std::string Here = Scratch.Path().string();
    // The folders above the current one open to the player, as a home folder's are.
    chmod("..", 0711);
    Own(".");
    const std::string Data = Here + Case.DataHome;
    const ChildResult Child = RunInChild([&] {
      Case.SetUp();
      setenv("XDG_DATA_HOME", Data.c_str(), 1);
      if (!BecomePlayer()) return 240;
      rlimit Files{};
      if (Case.NoDescriptors && !NoDescriptorLeft(Files)) return 241;
      ChooseBestTimesFile();
      // The descriptors back for the game (the sanitizers' checks need some as well).
      if (Case.NoDescriptors && setrlimit(RLIMIT_NOFILE, &Files) != 0) return 241;
      ClockElapsedSeconds = 12;
      HeadlessHost H;
      H.Text("Uj").Key(13);
      return RunHeadless(H,
                         [] {
                           StartGraphics();
                           RecordWin();
                           return 0;
                         })
          .ExitCode;
    });
    chmod(".", 0755);
    ASSERT_TRUE(Child.Exited);
    ASSERT_NE(Child.ExitCode, 240) << "could not become the player";
    ASSERT_NE(Child.ExitCode, 241) << "could not use up the descriptors";
    EXPECT_EQ(Child.ExitCode, Case.ExitCode);
    const bool Reported = Case.Kept != "here" && Case.Kept != "data";
    EXPECT_EQ(Child.Stderr, Expand(Case.Line + (Reported ? Case.Kept : ""), Here, Data));
    const std::string DataTable = Data + "/vordelimus/toplist.dat";
    std::error_code Ignored;
    if (Case.Kept == "here") {
      EXPECT_EQ(ReadFileBytes("toplist.dat"), Record);
      EXPECT_FALSE(std::filesystem::is_regular_file(DataTable, Ignored))
          << "nothing is written in the data folder";
    } else if (Case.Kept == "data") {
      EXPECT_EQ(ReadFileBytes(DataTable), Record);
      EXPECT_FALSE(std::filesystem::exists("toplist.dat", Ignored));
    } else {
      EXPECT_FALSE(std::filesystem::exists("toplist.dat", Ignored));
    }
  }
  if (!NotRun.empty()) {
    std::string List;
    for (const std::string& What : NotRun) List += "\n  " + What;
    GTEST_SKIP() << "these cases need root (another user's folder) and were not run:" << List;
  }
}

}  // namespace
