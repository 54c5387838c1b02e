// The fuzzer's seed corpus of toplist.dat files, run through the fuzzer's own checks in every
// build: each file reads as six lines by the line rules, none longer than 255, the file stays as
// it was, the times have their values, and a save reads back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "toplist_check.h"

namespace {

TEST(ToplistCorpusTest, EverySeedReadsByTheLineRules) {
  std::vector<std::filesystem::path> Seeds;
  for (const auto& Entry : std::filesystem::directory_iterator(VORDELIMUS_TOPLIST_CORPUS)) {
    Seeds.push_back(Entry.path());
  }
  std::sort(Seeds.begin(), Seeds.end());
  ASSERT_GE(Seeds.size(), 10u) << "the corpus is missing from " << VORDELIMUS_TOPLIST_CORPUS;
  for (const auto& Seed : Seeds) {
    SCOPED_TRACE(Seed.filename().string());
    std::ifstream In(Seed, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    // Each seed in a folder of its own, as the fuzzer's inputs are.
    ScratchFolder Folder{"toplist-corpus"};
    EXPECT_EQ(CheckToplistBytes(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()),
              "");
  }
}

}  // namespace
