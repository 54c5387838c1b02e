// Replays of whole games: a seeded game played by a script, recorded around the headless host,
// written and read back as a file, and played again on a fresh folder shows every presented frame
// of the original run, pixel for pixel; a replay edited by hand is found out or plays otherwise.
#include "platform/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "game/program.h"
#include "game/replay_check.h"
#include "platform/framebuffer.h"
#include "platform/mousedriver.h"
#include "platform/playback.h"
#include "platform/recording.h"

namespace {

// One presented frame: the pixels, what colour 0 shows, and the pointer as the host draws it.
struct Frame {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> Pixels{};
  int Background = 0;
  int PointerX = 0;
  int PointerY = 0;
  bool PointerShown = false;
  bool operator==(const Frame&) const = default;
};

// A headless host that keeps every frame it is given to present.
class FilmedHost : public HeadlessHost {
 public:
  void Present() override {
    Film.push_back(Frame{FramePixels(), FrameBackground(), MouseDriver().X, MouseDriver().Y,
                         MouseDriver().Visible()});
    HeadlessHost::Present();
  }
  std::vector<Frame> Film;
};

std::string FileText(const char* Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// What a run left: its frames, its end, and the table it saved.
struct RunSeen {
  std::vector<Frame> Film;
  HeadlessResult Result;
  std::string Table;
  std::optional<ReplayMismatch> FoundOut;
};

// The game of the tests, at the time of day 424242 on a fresh folder: a cell opened by a click,
// every mine flagged, a record of 12 s for "Tester", Esc at the again question, then Esc ends the
// next game and the program.
RunSeen RecordTheGame(ReplayLog& Log, std::size_t Bound = ReplayMaxBytes) {
  ScratchFolder Folder;
  FilmedHost Script;
  Script.SetTimeOfDay(424242);
  Scenario Play(Script);
  PlayTheWonGame(Play);
  Play.Start();
  RunSeen Original;
  {
    RecordingHost Recorder(Script, "0.1-test", 1, Bound);
    Original.Result = RunHeadlessOn(Recorder, RunProgram);
    Log = Recorder.Log();
  }
  EXPECT_TRUE(Play.Finished());
  Original.Film = std::move(Script.Film);
  Original.Table = FileText("toplist.dat");
  return Original;
}

// Log played back on a folder of its own.
RunSeen PlayBack(const ReplayLog& Log) {
  ScratchFolder Folder;
  FilmedHost Screen;
  RunSeen Replayed;
  ReplayHost Player(Log, &Screen);
  try {
    Replayed.Result = RunHeadlessOn(Player, RunProgram);
  } catch (const ReplayMismatch& Mismatch) {
    Replayed.FoundOut = Mismatch;
  }
  Replayed.Film = std::move(Screen.Film);
  Replayed.Table = FileText("toplist.dat");
  return Replayed;
}

// The log through its file and back, as a replay travels.
ReplayLog ThroughTheFile(const ReplayLog& Log) {
  ReplayLog Read;
  const ReplayParse Parsed = ParseReplay(WriteReplay(Log), Read);
  EXPECT_TRUE(Parsed.Ok) << Parsed.Error;
  return Read;
}

// The index of the Nth event (from 0) of kind What, or the log's size.
std::size_t FindEvent(const ReplayLog& Log, ReplayEvent::Kind What, std::size_t Nth = 0,
                      std::uint64_t A = UINT64_MAX) {
  for (std::size_t I = 0; I < Log.Events.size(); ++I) {
    if (Log.Events[I].What == What && (A == UINT64_MAX || Log.Events[I].A == A) && Nth-- == 0) {
      return I;
    }
  }
  return Log.Events.size();
}

TEST(ReplayTest, AWonGameReplaysFrameForFrame) {
  ReplayLog Log;
  const RunSeen Original = RecordTheGame(Log);
  ASSERT_FALSE(Original.Result.ScriptRanOut);
  ASSERT_EQ(Original.Result.ExitCode, 0);
  ASSERT_EQ(Original.Table.substr(0, 4), "12\r\n") << "the game was won in 12 s";
  EXPECT_FALSE(Log.Cut);
  EXPECT_EQ(Log.Seed, 424242u);
  // The table's bytes were read at the win, and the name's letters came as keys.
  EXPECT_LT(FindEvent(Log, ReplayEvent::Kind::File), Log.Events.size());
  EXPECT_LT(FindEvent(Log, ReplayEvent::Kind::Key, 0, 'T'), Log.Events.size());

  const ReplayLog Read = ThroughTheFile(Log);
  EXPECT_EQ(WriteReplay(Read), WriteReplay(Log));
  const RunSeen Replayed = PlayBack(Read);
  ASSERT_FALSE(Replayed.FoundOut) << "line " << Replayed.FoundOut->Line << ": "
                                  << Replayed.FoundOut->What;
  EXPECT_FALSE(Replayed.Result.ScriptRanOut);
  EXPECT_EQ(Replayed.Result.ExitCode, 0);
  ASSERT_EQ(Replayed.Film.size(), Original.Film.size());
  ASSERT_GT(Original.Film.size(), 10u);
  for (std::size_t I = 0; I < Original.Film.size(); ++I) {
    ASSERT_TRUE(Replayed.Film[I] == Original.Film[I]) << "frame " << I << " differs";
  }
  EXPECT_EQ(Replayed.Table, Original.Table);

  // Without a screen to show it on (a check of the replay alone) it plays to the same end.
  ScratchFolder Folder;
  ReplayHost Unseen(Read);
  const HeadlessResult Result = RunHeadlessOn(Unseen, RunProgram);
  EXPECT_FALSE(Result.ScriptRanOut);
  EXPECT_TRUE(Unseen.AtEnd());
  EXPECT_EQ(FileText("toplist.dat"), Original.Table);
}

TEST(ReplayTest, AReplayEditedByHandIsFoundOutOrPlaysOtherwise) {
  ReplayLog Log;
  const RunSeen Original = RecordTheGame(Log);
  struct Edit {
    const char* What;
    std::function<void(ReplayLog&)> Apply;
  };
  using K = ReplayEvent::Kind;
  const Edit Edits[] = {
      {"another seed: another field",
       [](ReplayLog& L) {
         L.Events[FindEvent(L, K::Seed)].A = 1234;
         L.Seed = 1234;
       }},
      {"a letter of the name changed",
       [](ReplayLog& L) { L.Events[FindEvent(L, K::Key, 0, 'T')].A = 'X'; }},
      {"the clock a minute later from the first click on",
       [](ReplayLog& L) {
         const std::size_t Click = FindEvent(L, K::Buttons, 0, 1);
         for (std::size_t I = Click; I < L.Events.size(); ++I) {
           if (L.Events[I].What == K::Clock) L.Events[I].A += 60000;
         }
       }},
      {"the first click's move one pump later, after its press",
       [](ReplayLog& L) {
         const std::size_t Press = FindEvent(L, K::Buttons, 0, 1);
         std::size_t Move = Press;
         while (Move > 0 && L.Events[Move].What != K::Move) --Move;
         std::size_t Pump = Move + 1;
         while (L.Events[Pump].What != K::Poll && L.Events[Pump].What != K::Wait) ++Pump;
         ReplayEvent Moved = L.Events[Move];
         Moved.Ms = L.Events[Pump].Ms;
         L.Events.erase(L.Events.begin() + static_cast<std::ptrdiff_t>(Move));
         L.Events.insert(L.Events.begin() + static_cast<std::ptrdiff_t>(Pump), Moved);
       }},
      {"a pump that waited made one that does not",
       [](ReplayLog& L) { L.Events[FindEvent(L, K::Wait, 3)].What = K::Poll; }},
      {"the table read with another time",
       [](ReplayLog& L) {
         ReplayEvent& Read = L.Events[FindEvent(L, K::File)];
         Read.Bytes = std::string(Read.FileName()) + "10\r\n1500\r\n3000\r\nA\r\nB\r\nC\r\n";
       }},
  };
  for (const Edit& E : Edits) {
    SCOPED_TRACE(E.What);
    ReplayLog Edited = Log;
    E.Apply(Edited);
    const RunSeen Replayed = PlayBack(ThroughTheFile(Edited));
    const bool PlayedOtherwise = Replayed.Film != Original.Film || Replayed.Table != Original.Table;
    EXPECT_TRUE(Replayed.FoundOut || PlayedOtherwise) << "the edit went unnoticed";
  }
}

TEST(ReplayTest, ABoundedRecordingStopsAndTheGamePlaysOn) {
  ReplayLog Log;
  const RunSeen Original = RecordTheGame(Log, 4000);
  // The game went on to its end as before; the log stopped at its bound and says so.
  EXPECT_FALSE(Original.Result.ScriptRanOut);
  EXPECT_EQ(Original.Table.substr(0, 4), "12\r\n");
  EXPECT_TRUE(Log.Cut);
  const std::string Text = WriteReplay(Log);
  EXPECT_LE(Text.size(), 4000u);
  EXPECT_NE(Text.find("\nrecording cut\n"), std::string::npos);
  // Played back, it ends where the log ends, every frame till then the original's.
  const RunSeen Replayed = PlayBack(ThroughTheFile(Log));
  EXPECT_FALSE(Replayed.FoundOut);
  EXPECT_TRUE(Replayed.Result.ScriptRanOut);
  ASSERT_LT(Replayed.Film.size(), Original.Film.size());
  EXPECT_TRUE(std::equal(Replayed.Film.begin(), Replayed.Film.end(), Original.Film.begin()));
}

// The recorded game up to the Enter after the name: a replay of the win and its record, as a
// best time keeps it.
ReplayLog UpToTheRecord(const ReplayLog& Log) {
  ReplayLog Win = Log;
  const std::size_t Enter = FindEvent(Win, ReplayEvent::Kind::Key, 0, 13);
  Win.Events.resize(Enter + 1);
  return ThroughTheFile(Win);
}

TEST(ReplayTest, ACheckOfTheReplayTellsWhatItProves) {
  ReplayLog Log;
  RecordTheGame(Log);
  struct Case {
    const char* What;
    ReplayLog Played;
    bool Proves;
    bool Solved;
    const char* Name;
  };
  ReplayLog OtherLevel = UpToTheRecord(Log);
  OtherLevel.Level = 2;
  ReplayLog Edited = UpToTheRecord(Log);
  Edited.Events[FindEvent(Edited, ReplayEvent::Kind::Seed)].A = 1234;
  Edited.Seed = 1234;
  const Case Cases[] = {
      {"the win and its record", UpToTheRecord(Log), true, true, "Tester"},
      {"the whole run, on to the next game", Log, false, false, "Tester"},
      {"a header that claims another level", OtherLevel, false, true, "Tester"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    ScratchFolder Folder;
    const ReplayProof Proof = CheckReplay(C.Played);
    EXPECT_FALSE(Proof.Mismatch);
    EXPECT_TRUE(Proof.PlayedOut);
    EXPECT_EQ(Proof.Solved, C.Solved);
    EXPECT_EQ(Proof.Level, 1);
    EXPECT_EQ(Proof.Seconds, 12);
    EXPECT_EQ(Proof.Name, C.Name);
    EXPECT_EQ(ProvesItsWin(C.Played, Proof), C.Proves);
  }
  ScratchFolder Folder;
  const ReplayProof Proof = CheckReplay(Edited);
  ASSERT_TRUE(Proof.Mismatch);
  EXPECT_GT(Proof.Mismatch->Line, 5u);
  EXPECT_FALSE(ProvesItsWin(Edited, Proof));
}

}  // namespace
