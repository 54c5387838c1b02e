// A small program on the real host for trying it by hand: it draws with the graphics library and
// polls the mouse driver and the keyboard without pause, as the menu engine does. Clicks leave a
// mark, the arrow keys move the pointer (a warp), h hides and v shows the pointer, Esc ends; every
// key and button is logged.
#include <cstdint>
#include <cstdio>

#include "platform/console.h"
#include "platform/graph.h"
#include "platform/mousedriver.h"
#include "platform/sdl/sdl_host.h"

namespace {

void Mouse(std::uint16_t Function, std::uint16_t& BX, std::uint16_t& CX, std::uint16_t& DX) {
  std::uint16_t AX = Function;
  MouseDriverCall(AX, BX, CX, DX);
}

void Mouse(std::uint16_t Function) {
  std::uint16_t BX = 0, CX = 0, DX = 0;
  Mouse(Function, BX, CX, DX);
}

int Demo() {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
  SetBkColor(8);
  SetFillStyle(SolidFill, 7);
  Bar(30, 15, 180, 175);
  for (int Colour = 0; Colour < 16; ++Colour) {
    SetFillStyle(SolidFill, Colour);
    Bar(200 + Colour * 24, 40, 220 + Colour * 24, 60);
  }
  Mouse(0);
  Mouse(1);
  int Held = 0;
  for (;;) {
    std::uint16_t BX = 0, CX = 0, DX = 0;
    Mouse(3, BX, CX, DX);
    if (BX != Held) {
      Held = BX;
      std::printf("buttons %d at %d %d\n", Held, CX, DX);
      std::fflush(stdout);
      if (Held != 0) {
        Mouse(2);
        SetFillStyle(SolidFill, Held == 1 ? 14 : 12);
        Bar(CX - 3, DX - 3, CX + 3, DX + 3);
        Mouse(1);
      }
    }
    if (!KeyPressed()) continue;
    const auto Key = static_cast<unsigned char>(ReadKey());
    if (Key != 0) {
      std::printf("key %d\n", Key);
      std::fflush(stdout);
      if (Key == 27) break;
      // 'h' hides the pointer and 'v' shows it again, to see the host follow the counter at rest.
      if (Key == 'h') Mouse(2);
      if (Key == 'v') Mouse(1);
      continue;
    }
    const auto Scan = static_cast<unsigned char>(ReadKey());
    std::printf("key 0 %d\n", Scan);
    std::fflush(stdout);
    int DX2 = 0, DY2 = 0;
    if (Scan == ScanCode::Left) DX2 = -15;
    if (Scan == ScanCode::Right) DX2 = 15;
    if (Scan == ScanCode::Up) DY2 = -15;
    if (Scan == ScanCode::Down) DY2 = 15;
    if (DX2 != 0 || DY2 != 0) {
      std::uint16_t MX = static_cast<std::uint16_t>(MouseDriver().X + DX2);
      std::uint16_t MY = static_cast<std::uint16_t>(MouseDriver().Y + DY2);
      std::uint16_t Unused = 0;
      Mouse(4, Unused, MX, MY);
    }
  }
  CloseGraph();
  return 0;
}

}  // namespace

int main() {
  return RunWithSdlHost(Demo);
}
