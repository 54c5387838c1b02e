// libFuzzer on toplist.dat: every input is a table on the disk, read by the game's own reader and
// checked against the line rules, the time values and a save and read again (toplist_check.h).
// Built by fuzz/run.sh with clang.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "toplist_check.h"

namespace {

std::filesystem::path Scratch;

void RemoveScratch() {
  std::error_code Ignored;
  std::filesystem::remove_all(Scratch, Ignored);
}

}  // namespace

// The inputs are written in a scratch folder of their own, never in the tree.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Pattern = (std::filesystem::temp_directory_path() / "toplist-fuzz-XXXXXX").string();
  if (mkdtemp(Pattern.data()) == nullptr || chdir(Pattern.c_str()) != 0) {
    std::perror("toplist_fuzz: scratch folder");
    std::abort();
  }
  Scratch = Pattern;
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Broken = CheckToplistBytes(Data, Size);
  if (!Broken.empty()) {
    std::fputs(Broken.c_str(), stderr);
    std::abort();
  }
  return 0;
}
