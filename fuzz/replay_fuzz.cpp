// libFuzzer on the replay file's reader: every input is either refused with a message that names
// a line of it, or read into a log that writes back as a file the reader takes again, to the same
// bytes. Built by fuzz/run.sh with clang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay.h"

namespace {

[[noreturn]] void Broken(const std::string& What, const std::string& Detail) {
  std::fprintf(stderr, "replay_fuzz: %s: %s\n", What.c_str(), Detail.c_str());
  std::abort();
}

std::size_t LineCount(std::string_view Text) {
  std::size_t Count = 0;
  for (const char Ch : Text) Count += Ch == '\n';
  return Count + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  ReplayLog Log;
  const ReplayParse Parsed = ParseReplay(Text, Log);
  if (!Parsed.Ok) {
    // "line N: why", N a line of the input or the one just past its end.
    const std::string& E = Parsed.Error;
    const std::size_t Colon = E.find(": ");
    if (E.rfind("line ", 0) != 0 || Colon == std::string::npos || Colon + 2 == E.size()) {
      Broken("a refusal that names no line", E);
    }
    const unsigned long Line = std::strtoul(E.substr(5, Colon - 5).c_str(), nullptr, 10);
    if (Line == 0 || Line > LineCount(Text) + 1) Broken("a refusal names a line not there", E);
    return 0;
  }
  if (Log.Lines.size() != Log.Events.size()) Broken("the events' lines", "not one each");
  if (Log.Start > Log.Events.size()) Broken("a start past the events", std::to_string(Log.Start));
  const std::string Written = WriteReplay(Log);
  if (Written.size() > Size + 1) Broken("a log writes longer than its file", Written);
  ReplayLog Again;
  const ReplayParse Reread = ParseReplay(Written, Again);
  if (!Reread.Ok) Broken("a written log is refused", Reread.Error);
  if (WriteReplay(Again) != Written) Broken("a written log reads back otherwise", Written);
  return 0;
}
