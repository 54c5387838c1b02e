// One table, several games: games that won and wait at the name prompt together, then save at once
// or one after another, each in a process of its own on the headless host; and a table that
// another user swaps for something else while the name is typed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "besttimes/besttimes.h"
#include "besttimes/besttimes_support.h"
#include "field/field.h"
#include "platform/headless/headless_host.h"
#include "screen/clock.h"
#include "support/scratch_dir.h"

namespace {

const std::string OldTable = "50\r\n 1500\r\n3000\r\nAnna\r\nB\x82la\r\nCili\r\n";

// The game just won took Seconds, as the clock read them.
void PlayedFor(int Seconds) {
  ClockElapsedSeconds = static_cast<std::uint64_t>(Seconds);
}

// Waits until Done holds; a game that never gets there ends its process.
void Await(const std::function<bool()>& Done) {
  for (int Tries = 0; !Done(); ++Tries) {
    if (Tries == 30000) _exit(90);
    usleep(1000);
  }
}

struct Racer {
  int Level;
  int Seconds;
  std::string Name;
  std::string Shown = "";  // the time its table shows for its level afterwards, when it is sure
};

// What the games share: how many wait at the prompt, how many have saved, and what each showed.
struct Meeting {
  std::atomic<int> AtPrompt{0};
  std::atomic<int> Saved{0};
  char Shown[32][16] = {};
};

// One game: the win, the name prompt with every other game, the name typed once all are there
// (and, in turn, once every game before it has saved).
int Race(const Racer& R, int Index, int Count, bool InTurn, Meeting& M) {
  WidthTens = static_cast<std::int16_t>(R.Level - 1);
  PlayedFor(R.Seconds);
  HeadlessHost H;
  H.Then([&] {
     M.AtPrompt.fetch_add(1);
     Await([&] { return M.AtPrompt.load() == Count; });
     if (InTurn) Await([&] { return M.Saved.load() == Index; });
   })
      .Text(R.Name)
      .Key(13);
  const HeadlessResult Result = RunHeadless(H, [] {
    StartGraphics();
    RecordWin();
    return 0;
  });
  std::snprintf(M.Shown[Index], sizeof M.Shown[Index], "%s",
                BestTimesLines[static_cast<std::size_t>(R.Level)].c_str());
  M.Saved.fetch_add(1);
  if (Result.ScriptRanOut || H.StepsLeft() != 0) return 91;
  return Result.ExitCode;
}

struct RaceCase {
  const char* What;
  std::vector<Racer> Racers;
  bool InTurn;  // the names entered one after another, in the list's order; else all at once
};

// The old table with the best time of each level among the racers, and its holder.
std::string BestOf(const std::vector<Racer>& Racers) {
  std::array<std::string, 7> Lines = {"", "50", " 1500", "3000", "Anna", "B\x82la", "Cili"};
  std::array<int, 4> Best = {0, 50, 1500, 3000};
  for (const Racer& R : Racers) {
    if (R.Seconds >= Best[static_cast<std::size_t>(R.Level)]) continue;
    Best[static_cast<std::size_t>(R.Level)] = R.Seconds;
    Lines[static_cast<std::size_t>(R.Level)] = std::to_string(R.Seconds);
    Lines[static_cast<std::size_t>(R.Level + 3)] = R.Name;
  }
  std::string Bytes;
  for (int I = 1; I <= 6; ++I) Bytes += Lines[static_cast<std::size_t>(I)] + "\r\n";
  return Bytes;
}

std::vector<Racer> Twenty() {
  std::vector<Racer> Racers;
  for (int I = 0; I < 20; ++I) {
    Racers.push_back({I % 3 + 1, 10 + (I * 7 + 5) % 20, "Jatekos " + std::to_string(I)});
  }
  return Racers;
}

class SharedTableTest : public BestTimesTest {
 protected:
  void SetUp() override {
    BestTimesTest::SetUp();
    // The table in the data folder, by its whole name, as every game there names it.
    BestTimesFile = Folder.Path().string() + "/toplist.dat";
  }
  void TearDown() override {
    BestTimesFile = std::string(BestTimesName);
    BestTimesTest::TearDown();
  }
};

TEST_F(SharedTableTest, GamesSavingAtOnceKeepEveryBetterTime) {
  const RaceCase Cases[] = {
      {"two games, two levels", {{1, 12, "Elso"}, {2, 20, "Masodik"}}, false},
      // The worse time read the old table at its win and was a record then; no longer.
      {"two games, one level, the better time saved first",
       {{1, 3, "Harom", "3"}, {1, 5, "Ot", "3"}},
       true},
      {"two games, one level, the worse time saved first",
       {{1, 5, "Ot", "5"}, {1, 3, "Harom", "3"}},
       true},
      {"twenty games on three levels", Twenty(), false},
  };
  void* Memory =
      mmap(nullptr, sizeof(Meeting), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(Memory, MAP_FAILED);
  for (const RaceCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    WriteFileBytes("toplist.dat", OldTable);
    auto* M = new (Memory) Meeting;
    const int Count = static_cast<int>(Case.Racers.size());
    std::vector<pid_t> Games;
    for (int I = 0; I < Count; ++I) {
      const pid_t Game = fork();
      ASSERT_GE(Game, 0);
      if (Game == 0) {
        alarm(60);
        int Code = 92;
        try {
          Code = Race(Case.Racers[static_cast<std::size_t>(I)], I, Count, Case.InTurn, *M);
        } catch (...) {
        }
        _exit(Code);
      }
      Games.push_back(Game);
    }
    for (std::size_t I = 0; I < Games.size(); ++I) {
      int Status = 0;
      waitpid(Games[I], &Status, 0);
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
          << "game " << I << ": " << (WIFEXITED(Status) ? WEXITSTATUS(Status) : -1);
    }
    EXPECT_EQ(ReadFileBytes("toplist.dat"), BestOf(Case.Racers));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"toplist.dat"});
    for (std::size_t I = 0; I < Games.size(); ++I) {
      const Racer& R = Case.Racers[I];
      // Each game's table holds its own record or a better one saved before it.
      EXPECT_LE(TimeValue(M->Shown[I]), R.Seconds) << R.Name;
      if (!R.Shown.empty()) {
        EXPECT_EQ(M->Shown[I], R.Shown) << R.Name;
      }
    }
    M->~Meeting();
  }
  munmap(Memory, sizeof(Meeting));
}

struct SwapCase {
  const char* What;
  std::function<void()> Swap;  // by another user, while the name is typed
  int ExitCode;
  std::string Report;
  std::string Table;  // what toplist.dat leads to afterwards
};

TEST_F(SharedTableTest, ATableSwappedDuringTheNamePromptIsNotWritten) {
  const std::string Secret = "the player's own file\n";
  const std::string Refused =
      "Runtime error 5: toplist.dat: Another file took its place after "
      "it was read\n";
  const std::string Saved = "12\r\n 1500\r\n3000\r\nUj\r\nB\x82la\r\nCili\r\n";
  const SwapCase Cases[] = {
      {"a link to another file of the player",
       [] {
         unlink("toplist.dat");
         if (symlink("secret", "toplist.dat") != 0) std::perror("symlink");
       },
       5, Refused, Secret},
      {"another file of the player, linked in by a second name",
       [] {
         if (link("secret", "second") != 0 || rename("second", "toplist.dat") != 0) {
           std::perror("link");
         }
       },
       5, Refused, Secret},
      // Another game's save, of the same player: a new file renamed into the table's place, its
      // record kept.
      {"a new table saved in its place",
       [] {
         WriteFileBytes("new", "50\r\n 1500\r\n7\r\nAnna\r\nB\x82la\r\nHet\r\n");
         if (chown("new", PlayerUid(), PlayerGid()) != 0 || rename("new", "toplist.dat") != 0) {
           std::perror("new");
         }
       },
       0, "", "12\r\n 1500\r\n7\r\nUj\r\nB\x82la\r\nHet\r\n"},
      {"the table removed: made anew", [] { unlink("toplist.dat"); }, 0, "",
       "12\r\n1500\r\n3000\r\nUj\r\nM\xA2ricka\r\nT\x94rpicur\r\n"},
  };
  // The table by its bare name in the current folder, which the player can reach.
  BestTimesFile = std::string(BestTimesName);
  ASSERT_EQ(chmod("..", 0711), 0);
  for (const SwapCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    unlink("toplist.dat");
    // A folder everyone may write, without the sticky bit, as a shared game folder can be.
    ASSERT_EQ(chmod(".", 0777), 0);
    WriteFileBytes("toplist.dat", OldTable);
    WriteFileBytes("secret", Secret);
    for (const char* Name : {"toplist.dat", "secret"}) {
      ASSERT_EQ(chown(Name, PlayerUid(), PlayerGid()), 0);
    }
    const ChildResult Result = RunInChild([&] {
      if (!BecomePlayer()) return 240;
      PlayedFor(12);
      HeadlessHost H;
      H.Then([&] {
         BackToRoot();
         Case.Swap();
         BecomePlayer();
       })
          .Text("Uj")
          .Key(13);
      const HeadlessResult Run = RunHeadless(H, [] {
        StartGraphics();
        RecordWin();
        return 0;
      });
      return Run.ScriptRanOut ? 241 : Run.ExitCode;
    });
    ASSERT_TRUE(Result.Exited);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_EQ(Result.Stderr, Case.Report);
    EXPECT_EQ(ReadFileBytes("secret"), Secret);
    EXPECT_EQ(ReadFileBytes("toplist.dat"), Case.Table);
    unlink("secret");
  }
}

}  // namespace
