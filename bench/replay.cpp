// How fast a long replay verifies: a scripted game of ten minutes on the 8 x 8 field (the pointer
// steered about the board, clicks beside it, every mine flagged at the end) played on the headless
// host, once as it is, once recorded, and its replay read from its file and played back headless,
// as fast as the program runs. Each run in a scratch folder of its own (the table it saves). Then
// the same game over a table that it beats, recorded, and the best time's replay that it saves
// beside the table checked as --verify checks it.
// Usage: bench_replay [--runs N] [--minutes M] [--keep FILE] [--keep-best FILE] (FILE: the
// replay measured; the best time's replay)
#include "platform/replay.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "besttimes/besttimes.h"
#include "field/field.h"
#include "game/program.h"
#include "game/replay_check.h"
#include "platform/headless/headless_host.h"
#include "platform/playback.h"
#include "platform/recording.h"

namespace {

double Milliseconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
      .count();
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

// The script: Minutes of play, a step every half second, then every mine flagged (the field is
// known once the game has built it, at the first wait) and Esc at the again question and in the
// next game. The name is asked only when the time beats the table's, which ten minutes do not,
// but for a table that is slower still: then Name is typed.
void Script(HeadlessHost& H, int Minutes, const std::string& Name = "") {
  H.SetTimeOfDay(424242);
  H.Then([&H, Minutes, Name] {
    for (int Step = 0; Step < Minutes * 120; ++Step) {
      H.Advance(500);
      if (Step % 10 == 9) {
        H.Click(600, 450);  // beside the board: an event that only runs the end-of-event rule
      } else {
        H.Move(199 + (Step * 7) % 120, 35 + (Step * 13) % 120);
      }
    }
    for (int Col = 1; Col <= FieldWidth(); ++Col)
      for (int Row = 1; Row <= FieldHeight(); ++Row)
        if (MineGrid[Col][Row] == CellMine) H.Click(15 * Col + 191, 15 * Row + 27, 2);
    if (!Name.empty()) H.Text(Name).Key(13);
    H.Key(27).Key(27);
  });
}

// A folder of its own for a run, removed after it.
class Scratch {
 public:
  Scratch() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "replay-bench-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr || chdir(Pattern.c_str()) != 0) std::exit(1);
    Folder = Pattern;
    setenv("XDG_DATA_HOME", Pattern.c_str(), 1);
  }
  ~Scratch() {
    std::error_code Ignored;
    std::filesystem::current_path(Folder.parent_path(), Ignored);
    std::filesystem::remove_all(Folder, Ignored);
  }

 private:
  std::filesystem::path Folder;
};

// Writes Bytes to Name whole; false, said on standard error, when it cannot.
bool WriteWhole(const std::string& Name, const std::string& Bytes) {
  std::FILE* Out = std::fopen(Name.c_str(), "wb");
  if (Out == nullptr || std::fwrite(Bytes.data(), 1, Bytes.size(), Out) != Bytes.size() ||
      std::fclose(Out) != 0) {
    std::perror(Name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int Argc, char** Argv) {
  int Runs = 9;
  int Minutes = 10;
  std::string Keep, KeepBest;
  for (int I = 1; I + 1 < Argc; I += 2) {
    const std::string A = Argv[I];
    if (A == "--runs") {
      Runs = std::atoi(Argv[I + 1]);
    } else if (A == "--minutes") {
      Minutes = std::atoi(Argv[I + 1]);
    } else if (A == "--keep") {
      Keep = std::filesystem::absolute(Argv[I + 1]).string();
    } else if (A == "--keep-best") {
      KeepBest = std::filesystem::absolute(Argv[I + 1]).string();
    } else {
      std::fputs("usage: bench_replay [--runs N] [--minutes M] [--keep FILE] [--keep-best FILE]\n",
                 stderr);
      return 2;
    }
  }
  if (Runs < 1 || Minutes < 1) return 2;
  std::vector<double> Plain, Recorded, Parsed, Verified, Checked;
  std::string File, Best;
  ReplayProof Proof;
  std::size_t Events = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    {
      Scratch Folder;
      HeadlessHost H;
      Script(H, Minutes);
      const auto Start = std::chrono::steady_clock::now();
      RunHeadless(H, RunProgram);
      Plain.push_back(Milliseconds(Start));
    }
    {
      Scratch Folder;
      HeadlessHost H;
      Script(H, Minutes);
      RecordingHost Recorder(H, "bench", 1);
      const auto Start = std::chrono::steady_clock::now();
      RunHeadlessOn(Recorder, RunProgram);
      File = Recorder.FileText();
      Recorded.push_back(Milliseconds(Start));
      Events = Recorder.Log().Events.size();
    }
    {
      Scratch Folder;
      const auto Start = std::chrono::steady_clock::now();
      ReplayLog Log;
      const ReplayParse Read = ParseReplay(File, Log);
      Parsed.push_back(Milliseconds(Start));
      if (!Read.Ok) {
        std::fprintf(stderr, "bench_replay: %s\n", Read.Error.c_str());
        return 1;
      }
      ReplayHost Player(Log);
      try {
        const HeadlessResult Result = RunHeadlessOn(Player, RunProgram);
        if (Result.ScriptRanOut || Result.ExitCode != 0 || !Player.AtEnd()) {
          std::fputs("bench_replay: the replay did not play to its end\n", stderr);
          return 1;
        }
      } catch (const ReplayMismatch& Mismatch) {
        std::fprintf(stderr, "bench_replay: line %zu: %s\n", Mismatch.Line, Mismatch.What.c_str());
        return 1;
      }
      Verified.push_back(Milliseconds(Start));
    }
    {
      // The first level's time the slowest a table holds: the ten minutes beat it.
      Scratch Folder;
      if (!WriteWhole("toplist.dat", "32767\r\n1500\r\n3000\r\nA\r\nB\r\nC\r\n")) return 1;
      HeadlessHost H;
      Script(H, Minutes, "Bench");
      {
        RecordingHost Recorder(H, "bench", 1);
        RunHeadlessOn(Recorder, RunProgram);
      }
      std::ifstream In(BestTimeReplayFile(1), std::ios::binary);
      Best.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    {
      Scratch Folder;
      const auto Start = std::chrono::steady_clock::now();
      ReplayLog Log;
      const ReplayParse Read = ParseReplay(Best, Log);
      if (!Read.Ok) {
        std::fprintf(stderr, "bench_replay: the best time's replay: %s\n", Read.Error.c_str());
        return 1;
      }
      Proof = CheckReplay(Log);
      Checked.push_back(Milliseconds(Start));
      if (!ProvesItsWin(Log, Proof)) {
        std::fputs("bench_replay: the best time's replay proves no win\n", stderr);
        return 1;
      }
    }
  }
  if ((!Keep.empty() && !WriteWhole(Keep, File)) ||
      (!KeepBest.empty() && !WriteWhole(KeepBest, Best))) {
    return 1;
  }
  std::printf("a game of %d min: %zu events, a replay file of %zu bytes (median of %d runs)\n",
              Minutes, Events, File.size(), Runs);
  std::printf("played headless:           %8.2f ms\n", Median(Plain));
  std::printf("played headless, recorded: %8.2f ms\n", Median(Recorded));
  std::printf("replay read from its text: %8.2f ms\n", Median(Parsed));
  std::printf("replay read and played:    %8.2f ms\n", Median(Verified));
  std::printf("a best time's replay of %zu bytes, %d s by %s, read and checked: %8.2f ms\n",
              Best.size(), static_cast<int>(Proof.Seconds), Proof.Name.c_str(), Median(Checked));
  return 0;
}
