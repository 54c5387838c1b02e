// The seeded game that the browser tests play on the page (tests/web/seeded_win.txt), played here
// on the headless host with the browser's keys turned into the PC's codes by the web host's own
// mapping and the browser build's credit line: the same pictures (the browser's golden screens),
// the same toplist.dat bytes, the same end as on the page.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/golden.h"
#include "game/program.h"
#include "platform/headless/headless_host.h"
#include "platform/pckeys.h"
#include "platform/text_input.h"
#include "platform/web/web_host.h"
#include "platform/web/web_keys.h"
#include "support/scratch_folder.h"
#include "webhost/web_golden.h"

namespace {

struct Step {
  int Line = 0;
  std::string Verb;
  std::vector<std::string> Words;
  std::string Rest;  // everything after the verb and its space
};

std::vector<Step> ReadScript(const std::string& Path) {
  std::ifstream In(Path);
  EXPECT_TRUE(In) << "no script " << Path;
  std::vector<Step> Steps;
  std::string Text;
  for (int Line = 1; std::getline(In, Text); ++Line) {
    if (Text.empty() || Text[0] == '#') continue;
    Step S;
    S.Line = Line;
    std::istringstream Words(Text);
    Words >> S.Verb;
    for (std::string Word; Words >> Word;) S.Words.push_back(Word);
    S.Rest = Text.size() > S.Verb.size() ? Text.substr(S.Verb.size() + 1) : "";
    Steps.push_back(S);
  }
  return Steps;
}

// The script's escaped text as the bytes toplist.dat holds: \r and \n as CR and LF, the rest
// through the code page.
std::string ExpectedBytes(const std::string& Escaped) {
  std::string Bytes;
  std::string Text;
  for (std::size_t I = 0; I < Escaped.size(); ++I) {
    if (Escaped[I] == '\\' && I + 1 < Escaped.size() &&
        (Escaped[I + 1] == 'r' || Escaped[I + 1] == 'n')) {
      Bytes += TextToCodePage(Text);
      Text.clear();
      Bytes += Escaped[++I] == 'r' ? '\r' : '\n';
    } else {
      Text += Escaped[I];
    }
  }
  return Bytes + TextToCodePage(Text);
}

std::string FileBytes(const char* Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void PostBrowserKey(HeadlessHost& H, const BrowserKey& Key) {
  for (const PcKeyCodes& Codes : CodesOfBrowserKey(Key)) {
    if (Codes.What == PcKeyCodes::Kind::Extended) {
      H.ExtendedKey(Codes.Code);
    } else {
      H.Key(Codes.Code);
    }
  }
}

bool Has(const std::vector<std::string>& Words, const char* Word) {
  for (const std::string& W : Words) {
    if (W == Word) return true;
  }
  return false;
}

TEST(SeededGame, PlaysOnTheHeadlessHostAsOnThePage) {
  const std::vector<Step> Steps =
      ReadScript(std::string(VORDELIMUS_TEST_DATA) + "/../web/seeded_win.txt");
  ASSERT_FALSE(Steps.empty());
  ScratchFolder Folder;  // toplist.dat lives here from run to run, as in the page's storage
  std::uint32_t Seed = 0;
  std::size_t Next = 0;
  int Runs = 0;
  bool Ended = false;
  while (Next < Steps.size()) {
    HeadlessHost H;
    H.SetTimeOfDay(Seed);
    H.SetPlatformCredit(WebCredit);
    int ExpectedEnd = -1;
    // The steps up to the next reload make one run of the program.
    for (; Next < Steps.size(); ++Next) {
      const Step& S = Steps[Next];
      SCOPED_TRACE("seeded_win.txt line " + std::to_string(S.Line));
      const auto Number = [&](std::size_t I) { return std::stoi(S.Words.at(I)); };
      if (S.Verb == "reload") {
        ++Next;
        break;
      }
      if (S.Verb == "seed") {
        Seed = static_cast<std::uint32_t>(Number(0));
        H.SetTimeOfDay(Seed);
      } else if (S.Verb == "golden") {
        const std::string Name = S.Words.at(0);
        const int Line = S.Line;
        H.Then([Name, Line] {
          SCOPED_TRACE("seeded_win.txt line " + std::to_string(Line));
          ExpectGoldenFrame(Name, BrowserGoldenFolder(Name));
        });
      } else if (S.Verb == "move") {
        H.Move(Number(0), Number(1));
      } else if (S.Verb == "click") {
        H.Click(Number(0), Number(1), S.Words.at(2) == "right" ? 2 : 1);
      } else if (S.Verb == "key") {
        BrowserKey Key{S.Words.at(0) == "space" ? std::string_view(" ") : S.Words.at(0),
                       S.Words.at(1)};
        Key.Shift = Has(S.Words, "shift");
        Key.Ctrl = Has(S.Words, "ctrl");
        Key.Alt = Has(S.Words, "alt");
        Key.AltGraph = Has(S.Words, "altgraph");
        PostBrowserKey(H, Key);
      } else if (S.Verb == "type") {
        for (std::size_t I = 0; I < S.Rest.size();) {
          // The character decides what is typed; Shift and the key's place do not.
          const std::size_t Start = I;
          NextUtf8Char(S.Rest, I);
          PostBrowserKey(H, BrowserKey{S.Rest.substr(Start, I - Start), ""});
        }
      } else if (S.Verb == "advance") {
        H.Advance(static_cast<std::uint64_t>(Number(0)));
      } else if (S.Verb == "toplist") {
        const std::string Expected = ExpectedBytes(S.Rest);
        const int Line = S.Line;
        H.Then([Expected, Line] {
          EXPECT_EQ(FileBytes("toplist.dat"), Expected) << "seeded_win.txt line " << Line;
        });
      } else if (S.Verb == "end") {
        ExpectedEnd = Number(0);
      } else {
        ADD_FAILURE() << "unknown step " << S.Verb;
      }
    }
    ++Runs;
    const HeadlessResult Result = RunHeadless(H, RunProgram);
    EXPECT_EQ(H.StepsLeft(), 0u) << "run " << Runs << " ended before its script";
    if (ExpectedEnd >= 0) {
      EXPECT_FALSE(Result.ScriptRanOut) << "run " << Runs << " did not end by itself";
      EXPECT_EQ(Result.ExitCode, ExpectedEnd);
      Ended = true;
    } else {
      EXPECT_TRUE(Result.ScriptRanOut) << "run " << Runs << " ended before its reload";
    }
  }
  EXPECT_EQ(Runs, 2);
  EXPECT_TRUE(Ended);
}

}  // namespace
