// Vordelimus: picks the host (the SDL window on the desktop, the page in a browser) and runs the
// program.
#include "game/program.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/web_host.h"

int main() {
  return RunWithWebHost(RunProgram);
}
#else
#include "platform/sdl/sdl_host.h"

int main() {
  return RunWithSdlHost(RunProgram);
}
#endif
