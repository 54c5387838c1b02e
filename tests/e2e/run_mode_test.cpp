// The run's modes (run_mode.h) on the headless host: a game played under Record leaves the whole
// run's replay in its file when it ends, which plays through the record it saved; the game's run is
// recorded in memory while it plays; a replay file that cannot be written turns an exit code of 0
// into 1; and a host without a screen cannot watch.
#include "platform/run_mode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/e2e_support.h"
#include "game/program.h"
#include "game/replay_check.h"
#include "platform/headless/headless_host.h"
#include "platform/recording.h"
#include "platform/replay.h"
#include "support/scratch_folder.h"

namespace {

std::string FileText(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

RunRequest Recording(const std::string& File) {
  RunRequest Request;
  Request.What = RunRequest::Mode::Record;
  Request.RecordFile = File;
  return Request;
}

// Runs the program as Request asks on Script, as a host's start-up does.
int RunOn(HeadlessHost& Script, const RunRequest& Request) {
  return RunHeadlessOn(Script, [&] { return RunAsAsked(Script, nullptr, RunProgram, Request); })
      .ExitCode;
}

TEST(RunModeTest, ARecordedRunLeavesItsWholeReplayWhichPlaysAsThisProgramPlays) {
  const ScratchFolder Folder;
  HeadlessHost Script;
  Script.SetTimeOfDay(424242);
  bool Recorded = false;
  Scenario Play(Script);
  // The run is recorded as it plays: the best times find the recorder.
  PlayTheWonGame(Play, [&] { Recorded = CurrentRecording() != nullptr; });
  Play.Start();
  EXPECT_EQ(RunOn(Script, Recording("run.replay")), 0);
  EXPECT_TRUE(Play.Finished());
  EXPECT_TRUE(Recorded);
  EXPECT_EQ(CurrentRecording(), nullptr);
  ReplayLog Log;
  const ReplayParse Parsed = ParseReplay(FileText("run.replay"), Log);
  ASSERT_TRUE(Parsed.Ok) << Parsed.Error;
  EXPECT_EQ(Log.Level, 1);
  EXPECT_EQ(Log.Start, 0u);
  EXPECT_EQ(Log.Seed, 424242u);
  // Played on a folder of its own, the whole run plays to its end, through the record it saved
  // (and on to the next field, which Esc ended).
  const ScratchFolder Elsewhere;
  const ReplayProof Proof = CheckReplay(Log);
  EXPECT_FALSE(Proof.Mismatch);
  EXPECT_TRUE(Proof.PlayedOut);
  EXPECT_EQ(Proof.Seconds, 12);
  EXPECT_EQ(Proof.Name, "Tester");
}

TEST(RunModeTest, AReplayFileThatCannotBeWrittenEndsWithOne) {
  const ScratchFolder Folder;
  HeadlessHost Script;
  Script.Key(27);  // Esc: the game ends at once, with 0
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunOn(Script, Recording("no/such/folder/run.replay")), 1);
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_NE(Said.find("no/such/folder/run.replay"), std::string::npos) << Said;
}

TEST(RunModeTest, AHostWithoutAScreenCannotWatch) {
  HeadlessHost Script;
  RunRequest Request;
  Request.What = RunRequest::Mode::Watch;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunOn(Script, Request), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot show a replay"), std::string::npos);
}

}  // namespace
