// toplist.dat on the disk: the line rules on damaged files, the default table, the atomic
// replacement under a kill and a full disk, a folder in the file's place, and the leftovers of
// killed saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "besttimes/besttimes.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"

namespace {

using Table = std::array<std::string, 7>;

// The three times come first, then the three names, so the holder of the time in line L stands in
// line L + 3. In the literal both hex escapes end at the r, which is no hexadecimal digit; a
// letter from a to f there would be read as part of the escape.
const std::string DefaultBytes = "50\r\n1500\r\n3000\r\nBajnok\r\nM\xA2ricka\r\nT\x94rpicur\r\n";

class ToplistFileTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The table is a global and outlives each test, so a test starts from seven empty strings and
    // not from what the one before it left there.
    BestTimesLines = {};
  }
};

std::string Repeat(char Ch, std::size_t Count) {
  return std::string(Count, Ch);
}

// Element 0 of Lines stays empty and is not compared: the index is the line's number in the file.
struct ReadCase {
  const char* What;
  std::string File;
  Table Lines;  // [1]..[6] as they must read
};

// The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would never
// end.
std::string AllBytes() {
  std::string Bytes;
  for (int B = 0; B < 256; ++B) Bytes.push_back(static_cast<char>(B));
  return Bytes;
}

TEST_F(ToplistFileTest, DamagedFilesReadByTheLineRulesAndStayUntouched) {
  const ReadCase Cases[] = {
      {"well formed",
       "50\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n",
       {"", "50", "1500", "3000", "Anna", "Bela", "Cili"}},
      {"empty file", "", {"", "", "", "", "", "", ""}},
      {"two lines only", "50\r\n1500\r\n", {"", "50", "1500", "", "", "", ""}},
      {"last line without its end",
       "1\r\n2\r\n3\r\na\r\nb\r\nc",
       {"", "1", "2", "3", "a", "b", "c"}},
      {"CR alone ends a line", "5\r6\r7\rx\ry\rz\r", {"", "5", "6", "7", "x", "y", "z"}},
      {"LF-only endings make one long line",
       "50\n1500\n3000\nA\nB\nC\n",
       {"", "50\n1500\n3000\nA\nB\nC\n", "", "", "", "", ""}},
      {"only the LF right after a CR belongs to the line end",
       "50\r\n\n1500\r\r\n3000\r\n",
       {"", "50", "\n1500", "", "3000", "", ""}},
      {"0x1A in the middle ends the file",
       "50\r\n15\x1A"
       "00\r\n3000\r\nA\r\n",
       {"", "50", "15", "", "", "", ""}},
      {"0x1A first",
       "\x1A"
       "50\r\n",
       {"", "", "", "", "", "", ""}},
      {"a line of 255 is kept whole",
       Repeat('a', 255) + "\r\n2\r\n",
       {"", Repeat('a', 255), "2", "", "", "", ""}},
      {"a line of 300 gives its first 255",
       Repeat('b', 300) + "\r\n2\r\n3\r\n",
       {"", Repeat('b', 255), "2", "3", "", "", ""}},
      {"a 0x1A in the skipped rest still ends the file",
       Repeat('c', 280) + "\x1A" + Repeat('c', 20) + "\r\n2\r\n",
       {"", Repeat('c', 255), "", "", "", "", ""}},
      {"a long line with no end at all",
       Repeat('d', 100000),
       {"", Repeat('d', 255), "", "", "", "", ""}},
      // The reader takes the file in pieces; the CR and its LF here lie in different pieces.
      {"CR LF across a read piece",
       Repeat('e', 4095) + "\r\n" + "2\r\n",
       {"", Repeat('e', 255), "2", "", "", "", ""}},
      {"non-numeric and huge times are kept as texts",
       "abc\r\n99999999999999999999\r\n-5\r\n \r\n\xFF\xC4\r\n\x07\r\n",
       {"", "abc", "99999999999999999999", "-5", " ", "\xFF\xC4", "\x07"}},
      // Bytes 0..255: a line up to the CR at 0x0D; 0x0E is no LF, so it starts the next line,
      // which the 0x1A ends together with the file.
      {"binary noise",
       AllBytes() + AllBytes(),
       {"", AllBytes().substr(0, 13), AllBytes().substr(14, 12), "", "", "", ""}},
  };
  for (const ReadCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteFileBytes("toplist.dat", Case.File);
    // The inode shows a rewrite that the bytes cannot: a new file with the same content renamed
    // into place would read the same but have another number.
    const ino_t Before = InodeOf("toplist.dat");
    // A mark in every element, so that a line the load forgets to set shows up as "x". The empty
    // file must turn all six into empty strings, not merely leave them alone.
    BestTimesLines = {"x", "x", "x", "x", "x", "x", "x"};
    LoadBestTimes();
    for (int I = 1; I <= 6; ++I) {
      EXPECT_EQ(BestTimesLines[static_cast<std::size_t>(I)],
                Case.Lines[static_cast<std::size_t>(I)])
          << "line " << I;
    }
    // Reading an existing file, however damaged, never rewrites it.
    EXPECT_EQ(ReadFileBytes("toplist.dat"), Case.File);
    EXPECT_EQ(InodeOf("toplist.dat"), Before);
  }
}

// The load has to do two things here, write the file and fill the lines in memory, and each is
// checked by itself. The folder's list at the end shows that making the table left no second file
// behind.
TEST_F(ToplistFileTest, MissingFileIsCreatedWithTheDefaultTable) {
  LoadBestTimes();
  EXPECT_EQ(ReadFileBytes("toplist.dat"), DefaultBytes);
  EXPECT_EQ(BestTimesLines[1], "50");
  EXPECT_EQ(BestTimesLines[5], "M\xA2ricka");
  EXPECT_EQ(BestTimesLines[6], "T\x94rpicur");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
}

TEST_F(ToplistFileTest, SaveWritesSixCrLfLinesAndKeepsThePermissions) {
  WriteFileBytes("toplist.dat", DefaultBytes);
  // A mode that the usual umasks do not give: a new file would come out as 0644 or 0600, so 0604
  // afterwards can only have been carried over from the old table.
  ASSERT_EQ(chmod("toplist.dat", 0604), 0);
  BestTimesLines = {"", "7", "", "3000", "Kovacs Istvan J", "x\ny", ""};
  SaveBestTimes();
  EXPECT_EQ(ReadFileBytes("toplist.dat"), "7\r\n\r\n3000\r\nKovacs Istvan J\r\nx\ny\r\n\r\n");
  struct stat Info {};
  ASSERT_EQ(stat("toplist.dat", &Info), 0);
  // The mask drops the file type from st_mode and keeps the permissions with the setuid, setgid
  // and sticky bits.
  EXPECT_EQ(Info.st_mode & 07777, 0604u);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
}

TEST_F(ToplistFileTest, ALinkedTableIsReplacedWhereTheLinkLeads) {
  // A table kept elsewhere and linked in: the link stays and the file it leads to takes the new
  // table, as writing through the link would.
  ASSERT_EQ(mkdir("shared", 0755), 0);
  WriteFileBytes("shared/table", DefaultBytes);
  ASSERT_EQ(symlink("shared/table", "toplist.dat"), 0);
  BestTimesLines = {"", "7", "1500", "3000", "Kovacs Istvan J", "Bela", "Cili"};
  SaveBestTimes();
  struct stat Link {};
  // lstat looks at the link itself; stat would follow it and report a plain file even where the
  // link is intact.
  ASSERT_EQ(lstat("toplist.dat", &Link), 0);
  EXPECT_TRUE(S_ISLNK(Link.st_mode));
  EXPECT_EQ(ReadFileBytes("shared/table"),
            "7\r\n1500\r\n3000\r\nKovacs Istvan J\r\nBela\r\nCili\r\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"shared", "toplist.dat"}));
}

// The file that a save of Lines must give, built without the code under test. Element 0 is left
// out, as in the file.
std::string Bytes(const Table& Lines) {
  std::string All;
  for (int I = 1; I <= 6; ++I) All += Lines[static_cast<std::size_t>(I)] + "\r\n";
  return All;
}

// Each round forks a child that saves B and A in turn without end, waits for its first finished
// save, and kills it after a random delay. The kill thus lands at some point of a later save, or
// between two, and the table must then be byte for byte A or B.
TEST_F(ToplistFileTest, AKilledSaveLeavesEitherTableWholeAndNoTemporaryFileOutlivesTheNext) {
  // Different lengths, so that a mixture or a cut could never pass for either.
  const Table A = {"", "50", "1500", "3000", "Anna", "Bela", "Cili"};
  const Table B = {"", "7", "123456", "9", "Kovacs Istvan J", "Nagy Ferenc", "X"};
  BestTimesLines = A;
  SaveBestTimes();
  constexpr int Rounds = 300;
  // A fixed seed gives the same row of delays in each run; where in a save the kill falls still
  // depends on the scheduler.
  std::mt19937 Delays(20240611);
  std::uniform_int_distribution<int> Microseconds(0, 2000);
  int Leftovers = 0;  // kills that left a temporary file behind for the next save
  const auto Start = std::chrono::steady_clock::now();
  for (int Round = 0; Round < Rounds; ++Round) {
    int Ready[2];
    ASSERT_EQ(pipe(Ready), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      close(Ready[0]);
      try {
        for (;;) {
          BestTimesLines = B;
          SaveBestTimes();
          // One byte tells of a finished save. The parent reads only the first; the others stay in
          // the pipe, and a child that blocked on a full one would still be killed as planned.
          if (write(Ready[1], "b", 1) != 1) _exit(2);
          BestTimesLines = A;
          SaveBestTimes();
          if (write(Ready[1], "a", 1) != 1) _exit(2);
        }
      } catch (...) {
        // _exit, because the child is a copy of the whole test program: an exception that got out
        // of here would carry on with the tests in a second process.
        _exit(1);
      }
    }
    // The parent must give up its writing end before it reads. With it open, a child that died
    // before its first save would leave the read waiting for ever; closed, the read returns 0 and
    // the assertion fails.
    close(Ready[1]);
    char First = 0;
    ASSERT_EQ(read(Ready[0], &First, 1), 1) << "the child saved nothing";
    usleep(static_cast<useconds_t>(Microseconds(Delays)));
    // SIGKILL cannot be caught, so no handler or destructor of the child gets to tidy up its
    // temporary file.
    kill(Child, SIGKILL);
    int Status = 0;
    // The wait also frees the pid. Until then the dead child remains as a zombie, whose pid still
    // counts as taken when the next save judges the leftover.
    waitpid(Child, &Status, 0);
    close(Ready[0]);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the child ended by itself in round " << Round;
    const std::string Now = ReadFileBytes("toplist.dat");
    ASSERT_TRUE(Now == Bytes(A) || Now == Bytes(B)) << "round " << Round << ": [" << Now << "]";
    // At most the temporary file of the save that the kill hit: the child's first save removed
    // whatever the child before it had left.
    const std::vector<std::string> Names = FolderNames();
    ASSERT_LE(Names.size(), 2u) << "round " << Round;
    // The table's name is the beginning of the temporary one and sorts before it, so the leftover
    // is Names[1]. The rfind from position 0 tests for a prefix: the pid in the name must be that
    // of the child just killed.
    if (Names.size() == 2) {
      const std::string Ours = "toplist.dat." + std::to_string(Child) + "-";
      EXPECT_EQ(Names[1].rfind(Ours, 0), 0u) << Names[1];
      ++Leftovers;
    }
  }
  // The last round has no child after it, so this save, made by the test itself, has to remove
  // what that round may have left.
  BestTimesLines = A;
  SaveBestTimes();
  EXPECT_EQ(ReadFileBytes("toplist.dat"), Bytes(A));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
  const auto Took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - Start);
  RecordProperty("Rounds", Rounds);
  RecordProperty("LeftoversRemovedByTheNextSave", Leftovers);
  RecordProperty("Milliseconds", static_cast<int>(Took.count()));
  std::printf(
      "%d saves killed in %lld ms; %d left a temporary file, each removed by the next save\n",
      Rounds, static_cast<long long>(Took.count()), Leftovers);
}

TEST_F(ToplistFileTest, AFullDiskEndsWithTheErrorReportAndKeepsTheOldFile) {
  const std::string Old = "50\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n";
  WriteFileBytes("toplist.dat", Old);
  const ChildResult Result = RunInChild([] {
    // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write fail with an
    // error, which is what the save has to report.
    signal(SIGXFSZ, SIG_IGN);
    // The new table takes 45 bytes, and 16 is exactly its three times with their line ends (4 + 6
    // + 6). The write therefore breaks off after a good start, not at the first byte. The limit is
    // set in the child, so the test's own files are not bound by it.
    const rlimit Small{16, 16};
    setrlimit(RLIMIT_FSIZE, &Small);
    BestTimesLines = {"", "49", "1500", "3000", "Kovacs Istvan J", "Bela", "Cili"};
    SaveBestTimes();
    return 0;
  });
  ASSERT_TRUE(Result.Exited);
  EXPECT_EQ(Result.ExitCode, DiskWriteError);
  // Exactly one line, naming the file.
  ASSERT_FALSE(Result.Stderr.empty());
  // An empty text would pass this comparison: find gives npos, and size() - 1 wraps round to the
  // same value. Hence the check for emptiness before it.
  EXPECT_EQ(Result.Stderr.find('\n'), Result.Stderr.size() - 1) << Result.Stderr;
  EXPECT_NE(Result.Stderr.find("toplist.dat"), std::string::npos) << Result.Stderr;
  EXPECT_EQ(ReadFileBytes("toplist.dat"), Old);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
}

TEST_F(ToplistFileTest, AWriteProtectedFileIsNotReplacedButEndsWithTheErrorReport) {
  // Emptying a write-protected file in place fails; the replacement by rename must fail too,
  // although the folder itself lets anyone create and rename files.
  const std::string Old = "50\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n";
  WriteFileBytes("toplist.dat", Old);
  ASSERT_EQ(chmod("toplist.dat", 0444), 0);
  // With this mode and no sticky bit a rename over the table would succeed for any user, so the
  // refusal has to come from the permissions of the file itself.
  ASSERT_EQ(chmod(".", 0777), 0);
  // The group is given up before the user, since without root's rights setgid would be refused.
  // When the tests do not run as root the child owns the file, and mode 0444 alone denies it the
  // writing.
  const ChildResult Result = RunInChild([] {
    // The superuser writes anything: the save runs as a user who is not the file's owner.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 240;
    BestTimesLines = {"", "49", "1500", "3000", "Kovacs Istvan J", "Bela", "Cili"};
    SaveBestTimes();
    return 0;
  });
  ASSERT_TRUE(Result.Exited);
  EXPECT_EQ(Result.ExitCode, FileAccessDenied) << Result.Stderr;
  EXPECT_NE(Result.Stderr.find("toplist.dat"), std::string::npos) << Result.Stderr;
  EXPECT_EQ(ReadFileBytes("toplist.dat"), Old);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
}

TEST_F(ToplistFileTest, AFolderNamedToplistIsAnErrorOfTheOpen) {
  ASSERT_EQ(mkdir("toplist.dat", 0755), 0);
  testing::internal::CaptureStderr();
  // Code stays 0 if the load does not throw, and the comparison with FileAccessDenied then fails.
  // The error arrives as a ProgramExit exception, so this test needs no child process.
  int Code = 0;
  try {
    LoadBestTimes();
  } catch (const ProgramExit& Exit) {
    Code = Exit.Code;
  }
  const std::string Report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Code, FileAccessDenied);
  // On an empty report this holds by wrap-round; the search for the name in the next check is what
  // fails then.
  EXPECT_EQ(Report.find('\n'), Report.size() - 1) << Report;
  EXPECT_NE(Report.find("toplist.dat"), std::string::npos) << Report;
  // The folder stays, and no table was made for it.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
}

struct LeftoverCase {
  const char* What;
  std::string Name;
  enum Kind { PlayersFile, OthersFile, Folder, Link } Is;
  bool Removed;
};

// A leftover goes only if all of this holds: its name is toplist.dat, a pid, a hyphen, lower-case
// hexadecimal digits and .tmp; it is a plain file; it belongs to the player who saves; and no
// process has that pid.
TEST_F(ToplistFileTest, ASaveRemovesOnlyItsOwnLeftoversOfSavesThatAreGone) {
  // A process that has surely ended: a child that exited and was waited for.
  const pid_t Gone = fork();
  ASSERT_GE(Gone, 0);
  if (Gone == 0) _exit(0);
  waitpid(Gone, nullptr, 0);
  const std::string Dead = std::to_string(Gone);
  // The test itself lives on while its child saves.
  const std::string Alive = std::to_string(getpid());
  // Each case that must stay breaks one of the conditions. The pid beyond any, 99999999999, would
  // become 1215752191 if cut to 32 bits, which looks like the pid of a process that is gone.
  const LeftoverCase Cases[] = {
      {"a killed save's", "toplist.dat." + Dead + "-0.tmp", LeftoverCase::PlayersFile, true},
      {"another attempt of it", "toplist.dat." + Dead + "-17.tmp", LeftoverCase::PlayersFile, true},
      {"a killed save's random name", "toplist.dat." + Dead + "-09afbe3c71d24f68.tmp",
       LeftoverCase::PlayersFile, true},
      {"letters beyond hexadecimal", "toplist.dat." + Dead + "-09afg.tmp",
       LeftoverCase::PlayersFile, false},
      {"capital hexadecimal", "toplist.dat." + Dead + "-09AF.tmp", LeftoverCase::PlayersFile,
       false},
      {"a save still running", "toplist.dat." + Alive + "-0.tmp", LeftoverCase::PlayersFile, false},
      {"another user's", "toplist.dat." + Dead + "-1.tmp", LeftoverCase::OthersFile, false},
      {"a folder of that name", "toplist.dat." + Dead + "-2.tmp", LeftoverCase::Folder, false},
      {"a link of that name", "toplist.dat." + Dead + "-3.tmp", LeftoverCase::Link, false},
      {"a longer name", "toplist.dat." + Dead + "-0.tmp.keep", LeftoverCase::PlayersFile, false},
      {"no attempt number", "toplist.dat." + Dead + "-.tmp", LeftoverCase::PlayersFile, false},
      {"no pid", "toplist.dat.-0.tmp", LeftoverCase::PlayersFile, false},
      {"letters in the pid", "toplist.dat.x" + Dead + "-0.tmp", LeftoverCase::PlayersFile, false},
      // Read into a pid it would wrap round to some other number.
      {"a pid beyond any", "toplist.dat.99999999999-0.tmp", LeftoverCase::PlayersFile, false},
      {"another file's", "other.dat." + Dead + "-0.tmp", LeftoverCase::PlayersFile, false},
  };
  const bool Root = TestsRunAsRoot();
  // As owner of the folder the player may delete any plain file in it, even root's. The other
  // user's leftover therefore survives only if the save looks at the owner itself.
  ASSERT_EQ(chown(".", PlayerUid(), PlayerGid()), 0);
  WriteFileBytes("toplist.dat", DefaultBytes);
  ASSERT_EQ(chown("toplist.dat", PlayerUid(), PlayerGid()), 0);
  // The target of the link among the cases; its content shows afterwards whether the save reached
  // through the link.
  WriteFileBytes("victim", "x");
  for (const LeftoverCase& Case : Cases) {
    if (Case.Is == LeftoverCase::OthersFile && !Root) continue;
    const char* N = Case.Name.c_str();
    if (Case.Is == LeftoverCase::Folder) {
      ASSERT_EQ(mkdir(N, 0755), 0);
    } else if (Case.Is == LeftoverCase::Link) {
      ASSERT_EQ(symlink("victim", N), 0);
    } else {
      WriteFileBytes(Case.Name, "leftover");
    }
    const uid_t Owner = Case.Is == LeftoverCase::OthersFile ? 0 : PlayerUid();
    // lchown changes the link itself, where chown would follow it and change the owner of victim.
    ASSERT_EQ(lchown(N, Owner, Owner == 0 ? 0 : PlayerGid()), 0) << N;
  }
  // The save runs in a child because becoming the player changes the whole process, while the test
  // has to stay alive as the owner of the running pid.
  const ChildResult Result = RunInChild([] {
    if (!BecomePlayer()) return 240;
    BestTimesLines = {"", "7", "1500", "3000", "Anna", "Bela", "Cili"};
    SaveBestTimes();
    return 0;
  });
  ASSERT_TRUE(Result.Exited);
  ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
  EXPECT_EQ(ReadFileBytes("toplist.dat"), "7\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n");
  EXPECT_EQ(ReadFileBytes("victim"), "x");
  const std::vector<std::string> Names = FolderNames();
  for (const LeftoverCase& Case : Cases) {
    // The same condition as in the loop that made the files: a case that was not set up must not
    // be looked for.
    if (Case.Is == LeftoverCase::OthersFile && !Root) continue;
    SCOPED_TRACE(Case.What);
    const bool There = std::find(Names.begin(), Names.end(), Case.Name) != Names.end();
    EXPECT_EQ(There, !Case.Removed) << Case.Name;
  }
  // The skip comes after all the checks, so a failure among them still counts as a failure of the
  // test.
  if (!Root) GTEST_SKIP() << "another user's leftover needs root to be made; the rest passed";
}

}  // namespace
