// Best times and their replays: a recorded run that saves a record writes the replay of the won
// field beside the table, which plays that field again frame for frame and proves the time and
// the name; the replay goes in only with the table, and a table left alone leaves it alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "besttimes/besttimes.h"
#include "e2e/e2e_support.h"
#include "game/program.h"
#include "game/replay_check.h"
#include "platform/framebuffer.h"
#include "platform/mousedriver.h"
#include "platform/playback.h"
#include "platform/recording.h"
#include "platform/replay.h"
#include "support/scratch_dir.h"

namespace {

// One presented frame, and how many events the recorder had logged when it came (none played).
struct Frame {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
  int Background = 0;
  int PointerX = 0;
  int PointerY = 0;
  bool PointerShown = false;
  bool operator==(const Frame& Other) const {
    return Pixels == Other.Pixels && Background == Other.Background && PointerX == Other.PointerX &&
           PointerY == Other.PointerY && PointerShown == Other.PointerShown;
  }
  std::size_t Logged = 0;
};

class FilmedHost : public HeadlessHost {
 public:
  void Present() override {
    const std::size_t Logged = Recorder != nullptr ? Recorder->Log().Events.size() : 0;
    Film.push_back(Frame{FramePixels(), FrameBackground(), MouseDriver().X, MouseDriver().Y,
                         MouseDriver().Visible(), Logged});
    HeadlessHost::Present();
  }
  const RecordingHost* Recorder = nullptr;
  std::vector<Frame> Film;
};

std::optional<std::string> FileBytes(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  if (!In) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void PutFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream(Name, std::ios::binary) << Bytes;
}

std::string FolderNames() {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(".")) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  std::string Text;
  for (const std::string& N : Names) Text += (Text.empty() ? "" : " ") + N;
  return Text;
}

// The again question's "  Nem....  ": the program ends.
void ClickNo(HeadlessHost& H) {
  H.Click(EntryX(370), EntryY(298, 2));
}

// Two fields at the first level: the first won in 12 s for "Tester", Esc at the again question,
// and the next one, placed at another time of day, won in 8 s for "Second", then "Nem". The run
// is recorded; the frames are kept with how far the log had come at each.
struct TwoWins {
  std::vector<Frame> Film;
  HeadlessResult Result;
  ReplayLog Log;
};

TwoWins PlayTwoWins() {
  FilmedHost Script;
  Script.SetTimeOfDay(424242);
  Scenario Play(Script);
  Play.Then([](HeadlessHost& H) {
        H.Advance(12000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) { H.Text("Tester").Key(13); })
      .Then([](HeadlessHost& H) {
        H.SetTimeOfDay(515151);
        H.Advance(500).Key(27);
      })
      .Then([](HeadlessHost& H) {
        H.Advance(8000);
        FlagEveryMine(H);
      })
      .Then([](HeadlessHost& H) { H.Text("Second").Key(13); })
      .Then([](HeadlessHost& H) { ClickNo(H); });
  Play.Start();
  TwoWins Run;
  {
    RecordingHost Recorder(Script, "0.1-test", 1);
    EXPECT_EQ(CurrentRecording(), &Recorder);
    Script.Recorder = &Recorder;
    Run.Result = RunHeadlessOn(Recorder, RunProgram);
    Run.Log = Recorder.Log();
  }
  EXPECT_EQ(CurrentRecording(), nullptr);
  EXPECT_TRUE(Play.Finished());
  Run.Film = std::move(Script.Film);
  return Run;
}

TEST(BestTimeReplayTest, TheRecordsReplayPlaysItsFieldFrameForFrameAndProvesIt) {
  ScratchFolder Folder;
  const TwoWins Run = PlayTwoWins();
  ASSERT_FALSE(Run.Result.ScriptRanOut);
  ASSERT_EQ(FileBytes("toplist.dat").value_or("").substr(0, 4), "8\r\n1");
  EXPECT_EQ(FolderNames(), "toplist-1.replay toplist.dat");
  const std::string Text = FileBytes("toplist-1.replay").value_or("");
  ReplayLog Replay;
  const ReplayParse Parsed = ParseReplay(Text, Replay);
  ASSERT_TRUE(Parsed.Ok) << Parsed.Error;
  // The whole run up to the record, shown from the second field's seed on.
  EXPECT_EQ(Replay.Level, 1);
  EXPECT_EQ(Replay.Seed, 424242u);
  ASSERT_LT(Replay.Start, Replay.Events.size());
  EXPECT_EQ(Replay.Events[Replay.Start].What, ReplayEvent::Kind::Seed);
  EXPECT_EQ(Replay.Events[Replay.Start].A, 515151u);
  ASSERT_LT(Replay.Events.size(), Run.Log.Events.size()) << "it ends at the record";

  std::optional<ReplayMismatch> FoundOut;
  FilmedHost Screen;
  {
    ScratchFolder Elsewhere;
    ReplayHost Player(Replay, &Screen);
    try {
      RunHeadlessOn(Player, RunProgram);
    } catch (const ReplayMismatch& Mismatch) {
      FoundOut = Mismatch;
    }
    EXPECT_TRUE(Player.AtEnd());
  }
  ASSERT_FALSE(FoundOut) << "line " << FoundOut->Line << ": " << FoundOut->What;
  // Every frame shown is the original's from the second field on, in order, with none left out.
  std::size_t First = 0;
  while (First < Run.Film.size() && Run.Film[First].Logged <= Replay.Start) ++First;
  ASSERT_GT(First, 10u) << "the first field's frames are not shown";
  ASSERT_GT(Screen.Film.size(), 10u);
  ASSERT_LE(First + Screen.Film.size(), Run.Film.size());
  for (std::size_t I = 0; I < Screen.Film.size(); ++I) {
    ASSERT_TRUE(Screen.Film[I] == Run.Film[First + I]) << "frame " << I << " differs";
  }
  EXPECT_LT(First + Screen.Film.size(), Run.Film.size()) << "the table and question after it";

  ScratchFolder Checking;
  const ReplayProof Proof = CheckReplay(Replay);
  EXPECT_TRUE(ProvesItsWin(Replay, Proof));
  EXPECT_EQ(Proof.Level, 1);
  EXPECT_EQ(Proof.Seconds, 8);
  EXPECT_EQ(Proof.Name, "Second");
}

const std::string OldTable = "50\r\n1500\r\n3000\r\nAnna\r\nBela\r\nCili\r\n";
const std::string NewTable = "12\r\n1500\r\n3000\r\nUj\r\nBela\r\nCili\r\n";
const std::string BetterTable = "9\r\n1500\r\n3000\r\nGyors\r\nBela\r\nCili\r\n";
const std::string OldReplay = "the replay of Anna's 50 s\n";

enum class Recorder { None, Whole, Cut };

void PutTheOldFiles() {
  PutFile("toplist.dat", OldTable);
  PutFile("toplist-1.replay", OldReplay);
}

// One win over the old files in the current folder: level 1 in 12 s by "Uj", then "Nem".
// Meanwhile (while the name is typed) another game may have saved BetterTable.
HeadlessResult WinOverTheOldTable(Recorder Recording, bool BetterMeanwhile) {
  HeadlessHost Script;
  Script.SetTimeOfDay(424242);
  Scenario Game(Script);
  Game.Then([](HeadlessHost& H) {
        H.Advance(12000);
        FlagEveryMine(H);
      })
      .Then([BetterMeanwhile](HeadlessHost& H) {
        // Written over the table in place, as a save that does not replace the file writes it.
        if (BetterMeanwhile) {
          std::fstream(BestTimesFile, std::ios::in | std::ios::out | std::ios::binary)
              << BetterTable;
        }
        H.Text("Uj").Key(13);
      })
      .Then([](HeadlessHost& H) { ClickNo(H); });
  Game.Start();
  if (Recording == Recorder::None) return RunHeadless(Script, RunProgram);
  RecordingHost Recorded(Script, "0.1-test", 1, Recording == Recorder::Cut ? 1000 : ReplayMaxBytes);
  return RunHeadlessOn(Recorded, RunProgram);
}

// The replay holds the record of "Uj" in 12 s.
bool ProvesUj(const std::string& Text) {
  ReplayLog Replay;
  if (!ParseReplay(Text, Replay).Ok) return false;
  ScratchFolder Checking;
  const ReplayProof Proof = CheckReplay(Replay);
  return ProvesItsWin(Replay, Proof) && Proof.Seconds == 12 && Proof.Name == "Uj";
}

TEST(BestTimeReplayTest, TheReplayGoesInOnlyWithTheTable) {
  struct Case {
    const char* What;
    Recorder Recording;
    bool BetterMeanwhile;
    std::string Table;
    // The replay afterwards: nothing (removed), the old one, or the new record's.
    enum { Gone, Old, New } Replay;
  };
  const Case Cases[] = {
      {"a recorded run", Recorder::Whole, false, NewTable, Case::New},
      {"a recording cut at its bound: the old replay replays another time", Recorder::Cut, false,
       NewTable, Case::Gone},
      {"no recorder: the replays are left alone", Recorder::None, false, NewTable, Case::Old},
      {"a better time saved meanwhile: neither is written", Recorder::Whole, true, BetterTable,
       Case::Old},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    ScratchFolder Folder;
    PutTheOldFiles();
    const HeadlessResult Result = WinOverTheOldTable(C.Recording, C.BetterMeanwhile);
    EXPECT_FALSE(Result.ScriptRanOut);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(FileBytes("toplist.dat"), C.Table);
    const std::optional<std::string> Replay = FileBytes("toplist-1.replay");
    EXPECT_EQ(FolderNames(),
              C.Replay == Case::Gone ? "toplist.dat" : "toplist-1.replay toplist.dat");
    if (C.Replay == Case::Old) {
      EXPECT_EQ(Replay, OldReplay);
    } else if (C.Replay == Case::New) {
      EXPECT_TRUE(Replay && ProvesUj(*Replay));
    }
  }
}

// A save of the table that fails (a file-size limit below the table's size) ends the game with the
// error report, and leaves the old table and the old replay as they were, with nothing beside.
TEST(BestTimeReplayTest, ATableThatFailsLeavesTheOldTableAndTheOldReplay) {
  ScratchFolder Folder;
  PutTheOldFiles();
  const ChildResult Child = RunInChild([] {
    alarm(10);
    const rlimit Limit{20, 20};
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0) std::perror("setrlimit");
    const HeadlessResult Result = WinOverTheOldTable(Recorder::Whole, false);
    return Result.ScriptRanOut ? 250 : Result.ExitCode;
  });
  ASSERT_TRUE(Child.Exited);
  EXPECT_EQ(Child.ExitCode, 101);
  EXPECT_EQ(Child.Stderr, "Runtime error 101: toplist.dat: File too large\n");
  EXPECT_EQ(FileBytes("toplist.dat"), OldTable);
  EXPECT_EQ(FileBytes("toplist-1.replay"), OldReplay);
  EXPECT_EQ(FolderNames(), "toplist-1.replay toplist.dat");
}

}  // namespace
