// A closed window ends the program at its next wait with exit code 0: during the name entry of a
// new best time and inside every nested menu, and toplist.dat keeps exactly what it held.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/e2e_support.h"
#include "game/program.h"
#include "platform/codepage.h"

namespace {

std::string FileText(const char* Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* Name, const std::string& Text) {
  std::ofstream Out(Name, std::ios::binary);
  Out << Text;
}

const std::string DefaultTable =
    std::string("50\r\n1500\r\n3000\r\nBajnok\r\n") + std::string(Cp("Móricka\r\nTörpicur\r\n"));

TEST(WindowCloseTest, DuringTheNameEntryEndsWithZeroAndSavesNothing) {
  ScratchFolder Folder;
  HeadlessHost H;
  H.SetTimeOfDay(424242);
  Scenario Play(H);
  bool Asked = false;
  Play.Then([](HeadlessHost& S) {
        S.Advance(5000);
        FlagEveryMine(S);
      })
      .Then([&](HeadlessHost& S) {
        // The win created the table with the defaults and now waits for the name.
        Asked = ReadText(230, 373, 15, 8) == "Ird be a neved:";
        EXPECT_EQ(FileText("toplist.dat"), DefaultTable);
        S.Text("Abc").Close();
      });
  Play.Start();
  const HeadlessResult R = RunHeadless(H, RunProgram);
  EXPECT_TRUE(Asked);
  EXPECT_FALSE(R.ScriptRanOut);
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_TRUE(Play.Finished());
  EXPECT_EQ(FileText("toplist.dat"), DefaultTable);
}

TEST(WindowCloseTest, InsideANestedMenuEndsWithZeroAndLeavesTheTableAlone) {
  struct Case {
    const char* Name;
    int Entry;  // of the settings menu at (30, 15)
    int Left, Top;
  };
  const Case Cases[] = {
      {"help", 1, 50, 30},
      {"size", 6, 50, 30},
      {"colours", 8, 50, 30},
      {"best-times view", 10, 200, 117},
  };
  const std::string Table = "7\r\n 88\r\nx\r\nA\r\nB\r\n";  // short, with a time that is no number
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ScratchFolder Folder;
    WriteFile("toplist.dat", Table);
    HeadlessHost H;
    bool Open = false;
    H.Click(EntryX(30), EntryY(15, C.Entry))
        .Then([&] {
          // The nested menu's title rule: dark grey over white, two pixels in from its corner.
          Open = PixelAt(C.Left + 2, C.Top + 12) == 8 && PixelAt(C.Left + 2, C.Top + 13) == 15;
        })
        .Close();
    const HeadlessResult R = RunHeadless(H, RunProgram);
    EXPECT_TRUE(Open);
    EXPECT_FALSE(R.ScriptRanOut);
    EXPECT_EQ(R.ExitCode, 0);
    EXPECT_EQ(H.StepsLeft(), 0u);
    EXPECT_EQ(FileText("toplist.dat"), Table);
  }
}

}  // namespace
