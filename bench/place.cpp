// The start-up's try of the place of toplist.dat (ChooseBestTimesFile): the first start, which
// makes the data folder and the default table and flushes it to the disk, and every later one,
// which finds the table there and only opens it. Each run in a data home of its own under FOLDER
// (default: a fresh one under the system's temporary folder, removed at the end).
// Usage: bench_place [--runs N] [FOLDER]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "besttimes/besttimes.h"

namespace {

double Microseconds(void (*Step)()) {
  const auto Start = std::chrono::steady_clock::now();
  Step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start)
      .count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

}  // namespace

int main(int Argc, char** Argv) {
  int Runs = 200;
  std::string Folder;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--runs" && I + 1 < Argc) {
      Runs = std::max(1, std::atoi(Argv[++I]));
    } else if (Folder.empty() && !A.empty() && A[0] != '-') {
      Folder = A;
    } else {
      std::fprintf(stderr, "usage: bench_place [--runs N] [FOLDER]\n");
      return 2;
    }
  }
  const bool Own = Folder.empty();
  if (Own) {
    std::string Pattern = (std::filesystem::temp_directory_path() / "bench-place-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr) {
      std::perror("bench_place: mkdtemp");
      return 1;
    }
    Folder = Pattern;
  }
  std::vector<double> First, Later;
  for (int I = 0; I < Runs; ++I) {
    const std::string Home = Folder + "/home-" + std::to_string(I);
    setenv("XDG_DATA_HOME", Home.c_str(), 1);
    First.push_back(Microseconds(ChooseBestTimesFile));
    Later.push_back(Microseconds(ChooseBestTimesFile));
  }
  std::printf(
      "| data homes under | first start (median of %d) | later starts |\n|---|---|---|\n"
      "| %s | %.1f us | %.1f us |\n",
      Runs, Folder.c_str(), Median(First), Median(Later));
  if (Own) {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  return 0;
}
