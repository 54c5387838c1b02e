// The check of a file offered as toplist.dat: every table the game writes passes, from the
// default one to the longest names and times; every other file is refused with the line at fault.
#include "besttimes/toplist_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "besttimes/besttimes.h"
#include "support/scratch_dir.h"

namespace {

std::string Table(const std::string& T1, const std::string& T2, const std::string& T3,
                  const std::string& N1, const std::string& N2, const std::string& N3) {
  return T1 + "\r\n" + T2 + "\r\n" + T3 + "\r\n" + N1 + "\r\n" + N2 + "\r\n" + N3 + "\r\n";
}

struct Case {
  const char* What;
  std::string File;
  TableFault Fault;
  int Line;
};

TEST(ToplistFormatTest, RefusesWhatTheGameNeverWritesAndNamesTheLine) {
  const std::string Name15(15, 'a');
  const Case Cases[] = {
      {"the code page's letters", Table("0", "1500", "32767", "\x90va", "\x8Fron", ""),
       TableFault::None, 0},
      {"fifteen letters, every high byte",
       Table("49", "00050", "3000", Name15, "\x80\xFF~ ", "\xC4\xC4"), TableFault::None, 0},
      {"empty", "", TableFault::Empty, 0},
      {"over the capacity", std::string(TableFileCapacity + 1, '1'), TableFault::TooLarge, 0},
      {"bare LF line ends", "50\n1500\n3000\nA\nB\nC\n", TableFault::NotSixLines, 1},
      {"five lines", "50\r\n1500\r\n3000\r\nA\r\nB\r\n", TableFault::NotSixLines, 6},
      {"last line without its end", "50\r\n1500\r\n3000\r\nA\r\nB\r\nC", TableFault::NotSixLines,
       6},
      {"a seventh line", Table("50", "1500", "3000", "A", "B", "C") + "D\r\n",
       TableFault::NotSixLines, 0},
      {"an end-of-file byte after it", Table("50", "1500", "3000", "A", "B", "C") + "\x1A",
       TableFault::NotSixLines, 0},
      {"a lone CR inside a name", Table("50", "1500", "3000", "A\rB", "B", "C"),
       TableFault::NotSixLines, 4},
      {"an empty time", Table("50", "", "3000", "A", "B", "C"), TableFault::NotATime, 2},
      {"a time with a space", Table(" 50", "1500", "3000", "A", "B", "C"), TableFault::NotATime, 1},
      {"a signed time", Table("50", "1500", "+3000", "A", "B", "C"), TableFault::NotATime, 3},
      {"a time past 16 bits", Table("32768", "1500", "3000", "A", "B", "C"), TableFault::NotATime,
       1},
      {"six digits", Table("50", "001500", "3000", "A", "B", "C"), TableFault::NotATime, 2},
      {"sixteen letters", Table("50", "1500", "3000", "A", Name15 + "b", "C"), TableFault::NotAName,
       5},
      {"a tab in a name", Table("50", "1500", "3000", "A", "B", "C\tD"), TableFault::NotAName, 6},
      {"a DEL in a name", Table("50", "1500", "3000", "\x7F", "B", "C"), TableFault::NotAName, 4},
  };
  for (const Case& C : Cases) {
    const TableCheck Check = CheckTableFile(C.File);
    EXPECT_EQ(Check.Fault, C.Fault) << C.What;
    EXPECT_EQ(Check.Line, C.Line) << C.What;
  }
}

using ToplistWrittenTest = ScratchDirTest;

// The default table as the game writes it passes; a passing table reads back by the game's own
// line rules as the six lines it was made of.
TEST_F(ToplistWrittenTest, TheGamesOwnFilePassesAndAPassingFileReadsBackLineForLine) {
  LoadBestTimes();  // no file: the game writes the default table
  EXPECT_EQ(CheckTableFile(ReadFileBytes(std::string(BestTimesName))).Fault, TableFault::None);
  for (std::size_t I = 0; I < DefaultTableLines.size(); ++I) {
    EXPECT_EQ(BestTimesLines[I + 1], DefaultTableLines[I]);
  }
  const std::array<std::string, 6> Lines = {"7", "00050", "32767", std::string(15, '\xFF'),
                                            "",  "Z z~"};
  const std::string File = Table(Lines[0], Lines[1], Lines[2], Lines[3], Lines[4], Lines[5]);
  ASSERT_EQ(CheckTableFile(File).Fault, TableFault::None);
  WriteFileBytes(std::string(BestTimesName), File);
  LoadBestTimes();
  for (std::size_t I = 0; I < Lines.size(); ++I) EXPECT_EQ(BestTimesLines[I + 1], Lines[I]);
}

}  // namespace
