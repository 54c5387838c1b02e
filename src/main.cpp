// Vordelimus: picks the SDL host and runs the program.
#include "game/program.h"
#include "platform/sdl/sdl_host.h"

int main() {
  return RunWithSdlHost(RunProgram);
}
