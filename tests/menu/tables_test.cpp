// The menu tables: texts byte for byte, the flags and codes, the entry-0 codes that actions
// outside the entries deliver, and putting the tables back to their start values.
#include "menu/tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Gives two uppercase digits for each byte with one space between them and none at the ends, so
// the two bytes 0x20 0x4B become "20 4B". An empty text gives an empty string.
std::string Hex(const std::string& Bytes) {
  std::string Out;
  for (const char Byte : Bytes) {
    char Buffer[4];
    // The cast matters for bytes above 7F: where plain char is signed, 0x82 would widen to
    // FFFFFF82 and the four-byte buffer would keep only "FFF".
    std::snprintf(Buffer, sizeof Buffer, "%02X", static_cast<unsigned char>(Byte));
    if (!Out.empty()) Out += ' ';
    Out += Buffer;
  }
  return Out;
}

// Joins in the same style as Hex, without a space at the end, so callers write the separator
// themselves: Repeat("C4", 16) + " 20" stands for 17 bytes. Zero times gives an empty string.
std::string Repeat(const char* Hex2, int Times) {
  std::string Out;
  for (int I = 0; I < Times; ++I) {
    if (!Out.empty()) Out += ' ';
    Out += Hex2;
  }
  return Out;
}

// A view into a live table, not a copy, so a change to the table shows through Entries. Count
// leaves entry 0 out, which makes Entries[Count] the last valid entry and is why the loops run
// from 1 to Count inclusive.
struct TableView {
  const char* Name;
  MenuEntry* Entries;  // entry 0
  int Count;           // entries after entry 0
};

// The counts are written by hand. When a table grows, its number here must grow too, or the loops
// stop before the new entries.
std::vector<TableView> AllTables() {
  return {{"MainMenu", MainMenu.data(), 12},        {"SizeMenu", SizeMenu.data(), 11},
          {"ColourMenu", ColourMenu.data(), 4},     {"HelpMenu", HelpMenu.data(), 20},
          {"ContinueMenu", ContinueMenu.data(), 1}, {"AgainMenu", AgainMenu.data(), 2}};
}

// The tables are global and can be written to, so they are restored on both sides of each test:
// before it, to drop what earlier code changed, and after it, so that a test which alters entries
// leaves nothing behind even when an expectation fails.
class MenuTables : public ::testing::Test {
 protected:
  void SetUp() override { RestoreMenuTables(); }
  void TearDown() override { RestoreMenuTables(); }
};

TEST_F(MenuTables, TextsAreTheCodePageBytes) {
  struct Case {
    const char* Name;
    const MenuEntry& Item;
    std::string Bytes;
  };
  const Case Cases[] = {
      {"MainMenu[1]", MainMenu[1], "20 4B 65 7A 65 6C 82 73 69 20 69 6E 66 A2"},
      {"MainMenu[2]", MainMenu[2], Repeat("C4", 16) + " 20"},
      {"MainMenu[3]", MainMenu[3], "20 4B 65 7A 64 94 6B 6E 65 6B"},
      {"MainMenu[8]", MainMenu[8], "20 53 7A A1 6E 65 6B"},
      {"MainMenu[10]", MainMenu[10], "20 41 20 6C 65 67 6A 6F 62 62 20 69 64 94 6B"},
      {"MainMenu[12]", MainMenu[12], "20 4B 69 6C 82 70 82 73"},
      {"SizeMenu[1]", SizeMenu[1], "53 7A 82 6C 65 73 73 82 67 3A 20"},
      {"SizeMenu[3]", SizeMenu[3], Repeat("C4", 10) + " 20"},
      {"SizeMenu[8]", SizeMenu[8], "20 20 20 30 31 30 20 20 20 20 20 20"},
      {"ColourMenu[1]", ColourMenu[1], "20 53 7A 81 72 6B 65 20 20"},
      {"ColourMenu[4]", ColourMenu[4], "20 46 61 6B A2 20 20 20 20"},
      {"HelpMenu[6]", HelpMenu[6],
       "20 20 53 20 2D 20 62 61 6C 72 61 20 20 44 20 2D 20 6A 6F 62 62 72 61 20 20 5C 20 2D 20 "
       "6A 65 6C 94 6C 82 73 20"},
      {"HelpMenu[14]", HelpMenu[14], Repeat("20", 37)},
      {"HelpMenu[15]", HelpMenu[15],
       "20 8F 6C 6C A1 74 68 61 74 A2 20 6D 65 6E 81 65 6C 65 6D 65 6B 20 67 79 6F 72 73 20 "
       "A0 6C 6C A1 74 A0 73 61 20"},
      {"HelpMenu[20]", HelpMenu[20], Repeat("20", 14) + " 54 4F 56 A0 42 42 " + Repeat("20", 17)},
      {"ContinueMenu[1]", ContinueMenu[1],
       Repeat("20", 20) + " 54 4F 56 A0 42 42 " + Repeat("20", 24)},
      {"AgainMenu[1]", AgainMenu[1], "20 20 49 67 65 6E 2E 2E 2E 20 20"},
      {"AgainMenu[2]", AgainMenu[2], "20 20 4E 65 6D 2E 2E 2E 2E 20 20"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Comparing the hex forms lets a failure print readable byte codes instead of raw code page
    // characters.
    EXPECT_EQ(Hex(C.Item.Text), C.Bytes);
  }
  // Quotes inside the help text are plain double quotes.
  EXPECT_EQ(HelpMenu[9].Text.substr(0, 7), "  az \"i");
  EXPECT_EQ(HelpMenu[11].Text.substr(0, 5), "  \"1\"");
}

TEST_F(MenuTables, EveryEntryHasItsLengthFlagsAndCode) {
  struct Row {
    int Length;
    int Selectable;
    int Checked;
    int Code;
  };
  // HelpMenu has no rows here because its entries follow one pattern, which the next test checks
  // with a formula.
  const std::map<std::string, std::vector<Row>> Expected = {
      {"MainMenu",
       {{14, 1, 0, 1},
        {17, 0, 0, 2},
        {10, 1, 1, 3},
        {11, 1, 0, 4},
        {17, 1, 0, 5},
        {14, 1, 0, 6},
        {17, 0, 0, 7},
        {7, 1, 0, 8},
        {17, 0, 0, 9},
        {15, 1, 0, 10},
        {17, 0, 0, 11},
        {8, 1, 0, 12}}},
      {"SizeMenu",
       {{11, 1, 0, 13},
        {11, 0, 0, 14},
        {11, 0, 0, 15},
        {11, 1, 0, 16},
        {11, 0, 0, 17},
        {11, 0, 0, 18},
        {11, 1, 0, 19},
        {12, 0, 0, 20},
        {11, 0, 0, 21},
        {11, 1, 0, 22},
        {11, 0, 0, 23}}},
      {"ColourMenu", {{9, 1, 0, 24}, {9, 1, 0, 25}, {9, 1, 1, 26}, {9, 1, 0, 27}}},
      {"ContinueMenu", {{50, 1, 0, 48}}},
      {"AgainMenu", {{11, 1, 0, 1}, {11, 1, 0, 2}}},
  };
  for (const TableView& T : AllTables()) {
    if (Expected.count(T.Name) == 0) continue;
    const std::vector<Row>& Rows = Expected.at(T.Name);
    // An assertion rather than an expectation, because the loop below indexes Rows by Count and
    // would run past its end if the two differed.
    ASSERT_EQ(static_cast<int>(Rows.size()), T.Count) << T.Name;
    for (int I = 1; I <= T.Count; ++I) {
      SCOPED_TRACE(std::string(T.Name) + "[" + std::to_string(I) + "]");
      const MenuEntry& E = T.Entries[I];
      // Rows has no element for entry 0, so everything shifts by one: MainMenu[3] is compared with
      // Rows[2], which is {10, 1, 1, 3}.
      const Row& R = Rows[static_cast<std::size_t>(I - 1)];
      EXPECT_EQ(static_cast<int>(E.Text.size()), R.Length);
      EXPECT_EQ(E.Selectable, R.Selectable);
      EXPECT_EQ(E.Checked, R.Checked);
      EXPECT_EQ(E.Code, R.Code);
    }
  }
}

TEST_F(MenuTables, HelpLinesAreAll37CharactersAndOnlyTheLastCanBeChosen) {
  for (int I = 1; I <= 20; ++I) {
    SCOPED_TRACE("HelpMenu[" + std::to_string(I) + "]");
    EXPECT_EQ(HelpMenu[static_cast<std::size_t>(I)].Text.size(), 37u);
    EXPECT_EQ(HelpMenu[static_cast<std::size_t>(I)].Selectable, I == 20 ? 1 : 0);
    EXPECT_EQ(HelpMenu[static_cast<std::size_t>(I)].Checked, 0);
    // Help codes run from 28 to 47, between ColourMenu's last code, 27, and ContinueMenu's 48.
    EXPECT_EQ(HelpMenu[static_cast<std::size_t>(I)].Code, 27 + I);
  }
}

// Some of these equal the code of a real entry in another table: 12 is also MainMenu[12], 27 is
// ColourMenu[4] and 47 is HelpMenu[20]. A code therefore has meaning only together with the menu
// that delivered it.
TEST_F(MenuTables, EntryZeroCodes) {
  EXPECT_EQ(MainMenu[0].Code, -1);
  EXPECT_EQ(SizeMenu[0].Code, 12);
  EXPECT_EQ(ColourMenu[0].Code, 0);
  EXPECT_EQ(HelpMenu[0].Code, 27);
  EXPECT_EQ(ContinueMenu[0].Code, 47);
  EXPECT_EQ(AgainMenu[0].Code, 0);
}

TEST_F(MenuTables, CodesOneToFortyEightAppearOnceOutsideTheAgainMenu) {
  std::map<int, int> Seen;
  for (const TableView& T : AllTables()) {
    // AgainMenu numbers its entries 1 and 2 again, which would count MainMenu's first two codes
    // twice.
    if (std::string(T.Name) == "AgainMenu") continue;
    for (int I = 1; I <= T.Count; ++I) ++Seen[T.Entries[I].Code];
  }
  // The other five tables hold 12 + 11 + 4 + 20 + 1 = 48 entries. Exactly 48 different codes, with
  // each of 1 to 48 seen once, leaves no room for a gap, a repeat or a code outside the range.
  ASSERT_EQ(Seen.size(), 48u);
  for (int Code = 1; Code <= 48; ++Code) EXPECT_EQ(Seen[Code], 1) << "code " << Code;
}

TEST_F(MenuTables, SolidPatternIsEightFullBytes) {
  for (const std::uint8_t Byte : SolidPattern) EXPECT_EQ(Byte, 0xFF);
}

// Every value set here differs from its start value, so the expectations can hold only if the
// restore writes each one back.
TEST_F(MenuTables, RestoreBringsBackCheckMarksAndSizeTexts) {
  MainMenu[3].Checked = 0;
  MainMenu[5].Checked = 1;
  ColourMenu[3].Checked = 0;
  ColourMenu[1].Checked = 1;
  // Six characters replace eleven, so the restore has to bring back the padding and length as well
  // as the digits.
  SizeMenu[2].Text = "  29  ";
  SizeMenu[8].Text = " 799  ";
  RestoreMenuTables();
  EXPECT_EQ(MainMenu[3].Checked, 1);
  EXPECT_EQ(MainMenu[5].Checked, 0);
  EXPECT_EQ(ColourMenu[3].Checked, 1);
  EXPECT_EQ(ColourMenu[1].Checked, 0);
  EXPECT_EQ(SizeMenu[2].Text, "    08     ");
  EXPECT_EQ(SizeMenu[8].Text, "   010      ");
}

}  // namespace
