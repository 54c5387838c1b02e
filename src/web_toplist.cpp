// The browser page's checks of the files that the player offers: one as toplist.dat, whether it
// is one the game could have written (CheckTableFile), and a replay, whether the replay's reader
// takes it (ParseReplay) and which level it shows. The page hands the file's bytes over when asked;
// the checks touch nothing of the program's, so the page may ask at any time, while the program
// waits too, and before it starts.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "besttimes/toplist_format.h"
#include "platform/replay.h"

// clang-format off
EM_JS(int, PageOfferedTable, (char* Bytes, int Capacity), {
  return Module.page.offeredTable(HEAPU8, Bytes, Capacity);
});
// A replay offered: its length (at most one byte past the largest replay, so that a larger file
// shows as one), its bytes, and the reader's reason when it refuses it ("line 7: ...").
EM_JS(int, PageOfferedReplayLength, (), { return Module.page.offeredReplay.length; });
EM_JS(void, PageOfferedReplay, (char* Bytes, int Length), {
  HEAPU8.set(Module.page.offeredReplay.subarray(0, Length), Bytes);
});
EM_JS(void, PageReplayRefused, (const char* Why), {
  Module.page.replayRefused(UTF8ToString(Why));
});
// clang-format on

namespace {

// One byte more than the check looks at, so that a larger file shows as one.
std::array<char, TableFileCapacity + 1> Offered;

}  // namespace

// The fault (TableFault) times eight plus the line it is in, 0 for a file the game could have
// written.
extern "C" EMSCRIPTEN_KEEPALIVE int WebCheckTable() {
  const int Length = PageOfferedTable(Offered.data(), static_cast<int>(Offered.size()));
  const TableCheck Check =
      CheckTableFile(std::string_view(Offered.data(), static_cast<std::size_t>(Length)));
  return static_cast<int>(Check.Fault) * 8 + Check.Line;
}

// The level that the replay offered shows (0 to 3, its header's), or -1 when the reader refuses
// it, the reader's reason then told to the page (replayRefused).
extern "C" EMSCRIPTEN_KEEPALIVE int WebCheckReplay() {
  std::string Bytes(static_cast<std::size_t>(PageOfferedReplayLength()), '\0');
  PageOfferedReplay(Bytes.data(), static_cast<int>(Bytes.size()));
  ReplayLog Log;
  const ReplayParse Parsed = ParseReplay(Bytes, Log);
  if (!Parsed.Ok) {
    PageReplayRefused(Parsed.Error.c_str());
    return -1;
  }
  return Log.Level;
}
