// The browser page's check of a file that the player offers as toplist.dat: whether it is one the
// game could have written (CheckTableFile). The page hands the file's bytes over when asked; the
// check touches nothing of the program's, so the page may ask at any time, while the program
// waits too.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "besttimes/toplist_format.h"

// clang-format off
EM_JS(int, PageOfferedTable, (char* Bytes, int Capacity), {
  return Module.page.offeredTable(HEAPU8, Bytes, Capacity);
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
