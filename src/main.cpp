// Vordelimus: reads the command line, picks the host (the SDL window on the desktop, the page in a
// browser) and runs the program.
#include "game/program.h"

#ifdef __EMSCRIPTEN__
#include <string>

#include "besttimes/besttimes.h"
#include "platform/web/web_host.h"

int main() {
  // The page keeps the best times for the player, in the program's folder as the game names them.
  return RunWithWebHost(RunProgram, std::string(BestTimesName));
}
#else
#include <signal.h>
#include <sysexits.h>

#include <cstdio>
#include <string_view>

#include "platform/sdl/sdl_host.h"
#include "screen/sprites.h"
#include "version.h"

namespace {

constexpr const char* Synopsis = "usage: vordelimus [-h | --help | -v | --version]\n";

constexpr const char* Help =
    "\n"
    "Vordelimus: find the mines hidden in a field. The game's texts are Hungarian.\n"
    "Without an argument it opens the game's window.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Mouse:    the left button steps on a cell, the right button puts or takes\n"
    "          a flag; a click on a menu entry chooses it.\n"
    "Keyboard: Up/Down and Enter choose menu entries. Esc closes a menu; in the\n"
    "          settings menu it quits at once. Tab moves the focus to the board and\n"
    "          back; there E X S D steer up, down, left and right, Space steps and\n"
    "          backslash (\\) puts or takes a flag.\n"
    "Window:   Alt+Enter or F11 switches to full screen and back.\n"
    "\n"
    "Best times: toplist.dat in the current folder if one is there, otherwise\n"
    "$XDG_DATA_HOME/vordelimus/toplist.dat (~/.local/share/vordelimus/toplist.dat).\n";

// Prints Text on standard output; a failed write (a closed pipe, a full disk) is an error.
int PrintAndExit(const char* Text, const char* More = "") {
  std::fputs(Text, stdout);
  std::fputs(More, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::perror("vordelimus: standard output");
    return 1;
  }
  return 0;
}

// The window's icon is the mine of the cells, as the icons installed for the desktop are.
IconBitmap MineIcon() {
  IconBitmap Icon{SpriteSide, SpriteSide, {}, 0};
  for (const auto& Row : SpriteColours(MineSprite)) {
    Icon.Colours.insert(Icon.Colours.end(), Row.begin(), Row.end());
  }
  return Icon;
}

}  // namespace

int main(int argc, char** argv) {
  // A write into a closed pipe (the help piped into a pager that has quit, an error report into a
  // log reader that is gone) is a failed write with its error, not the end of the program: the
  // error report still comes and the exit code is its own.
  signal(SIGPIPE, SIG_IGN);
  if (argc == 1) {
    SetWindowIcon(MineIcon());
    return RunWithSdlHost(RunProgram);
  }
  const std::string_view Argument = argv[1];
  const bool AsksHelp = Argument == "-h" || Argument == "--help";
  const bool AsksVersion = Argument == "-v" || Argument == "--version";
  if (argc == 2 && AsksHelp) return PrintAndExit(Synopsis, Help);
  if (argc == 2 && AsksVersion) return PrintAndExit("vordelimus " VORDELIMUS_VERSION "\n");
  if (AsksHelp || AsksVersion) {
    std::fprintf(stderr, "vordelimus: unexpected argument after %s: %s\n", argv[1], argv[2]);
  } else {
    std::fprintf(stderr, "vordelimus: unknown argument: %s\n", argv[1]);
  }
  std::fputs(Synopsis, stderr);
  std::fputs("'vordelimus --help' lists the controls.\n", stderr);
  // A usage error has a code of its own (sysexits' EX_USAGE, 64): the codes from 2 up are the
  // runtime's error numbers, which a failing toplist.dat ends the game with.
  return EX_USAGE;
}
#endif
