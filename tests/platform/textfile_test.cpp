// Text files on the disk below the best-times table: a file that grows while it is read.
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

void Append(const std::string& Name, const std::string& Bytes) {
  std::ofstream Out(Name, std::ios::binary | std::ios::app);
  Out << Bytes;
}

TEST(TextFileTest, AFileIsReadOnlyAsFarAsItReachedAtTheOpen) {
  // A program that keeps writing to the file, even a line without end, cannot hold the reader:
  // what it adds after the open is not read.
  ScratchFolder Folder{"textfile"};
  Append("lines", "one\r\ntw");
  TextFile F;
  OpenTextFile(F, "lines");
  Append("lines", "o\r\nthree\r\n" + std::string(100000, 'y'));
  EXPECT_EQ(ReadTextLine(F), "one");
  EXPECT_EQ(ReadTextLine(F), "tw");
  EXPECT_EQ(ReadTextLine(F), "");
  CloseTextFile(F);
  // Opened again, the file reads whole.
  OpenTextFile(F, "lines");
  EXPECT_EQ(ReadTextLine(F), "one");
  EXPECT_EQ(ReadTextLine(F), "two");
  EXPECT_EQ(ReadTextLine(F), "three");
  EXPECT_EQ(ReadTextLine(F), std::string(255, 'y'));
  CloseTextFile(F);
}

}  // namespace
