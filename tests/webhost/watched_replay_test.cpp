// The same replay on the desktop and on the page: played headless to its end, its last frame is
// the golden picture that the browser test finds on the page's canvas at the end of the same
// replay (tests/web/replay.test.mjs, tests/web/seeded.test.mjs). A replay keeps the credit line of
// the platform it was made on, so either host shows the same picture. A replay recorded on the
// page, a best time's proof taken from the page's storage, plays here to the picture the page
// showed at its end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "e2e/golden.h"
#include "game/program.h"
#include "game/replay_check.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/playback.h"
#include "platform/replay.h"
#include "platform/web/web_host.h"
#include "support/scratch_folder.h"

namespace {

std::string FileText(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

ReplayLog ReadReplay(const std::string& File) {
  ReplayLog Log;
  const ReplayParse Parsed = ParseReplay(FileText(File), Log);
  EXPECT_TRUE(Parsed.Ok) << File << ": " << Parsed.Error;
  return Log;
}

// Plays the replay File to its end on a headless screen that credits Credit; the framebuffer then
// holds its last frame.
void PlayToTheEnd(const std::string& File, std::string_view Credit) {
  const ReplayLog Log = ReadReplay(File);
  ScratchFolder Folder;
  HeadlessHost Screen;
  Screen.SetPlatformCredit(Credit);
  ReplayHost Player(Log, &Screen);
  try {
    const HeadlessResult Result = RunHeadlessOn(Player, RunProgram);
    EXPECT_TRUE(Result.ScriptRanOut) << "the replay ends where it was recorded, mid-run";
  } catch (const ReplayMismatch& Mismatch) {
    FAIL() << File << " line " << Mismatch.Line << ": " << Mismatch.What;
  }
  EXPECT_TRUE(Player.AtEnd());
}

// A replay shows the panel's credit line of the platform it was made on, so its last frame is the
// same picture whichever host shows it.
TEST(WatchedReplay, TheDesktopsReplayEndsOnTheSamePictureOnEitherHost) {
  const std::string Replay = std::string(VORDELIMUS_TESTS_DIR) + "/main/won_game.replay";
  for (const std::string_view Credit :
       {std::string_view(DesktopCredit), std::string_view(WebCredit)}) {
    SCOPED_TRACE(std::string(Credit));
    PlayToTheEnd(Replay, Credit);
    ExpectGoldenFrame("won_game_replay_end");
  }
}

// The best time won on the page (tests/web/seeded_win.txt), as the page kept its replay: it proves
// the win with the page's time and name, and shows the page's last frame here too.
TEST(WatchedReplay, APageReplayProvesItsWinAndShowsThePagesLastFrame) {
  const std::string Replay = std::string(VORDELIMUS_TESTS_DIR) + "/web/page_best_time.replay";
  const ReplayLog Log = ReadReplay(Replay);
  {
    ScratchFolder Folder;
    const ReplayProof Proof = CheckReplay(Log);
    ASSERT_FALSE(Proof.Mismatch) << "line " << Proof.Mismatch->Line << ": " << Proof.Mismatch->What;
    EXPECT_TRUE(ProvesItsWin(Log, Proof));
    EXPECT_EQ(Proof.Level, 1);
    EXPECT_EQ(Proof.Seconds, 7);
    // "Bódi Ödön" in the code page.
    EXPECT_EQ(Proof.Name,
              "B\xA2"
              "di \x99"
              "d\x94n");
  }
  for (const std::string_view Credit :
       {std::string_view(DesktopCredit), std::string_view(WebCredit)}) {
    SCOPED_TRACE(std::string(Credit));
    PlayToTheEnd(Replay, Credit);
    ExpectGoldenFrame("page_best_time_replay_end");
  }
}

}  // namespace
