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

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "game/replay_check.h"
#include "platform/codepage.h"
#include "platform/replay.h"
#include "platform/run_mode.h"
#include "platform/scratch_folder.h"
#include "platform/sdl/sdl_host.h"
#include "screen/sprites.h"
#include "version.h"

namespace {

constexpr const char* Synopsis =
    "usage: vordelimus [-h | -v | --verify FILE | --replay FILE | --record FILE]\n";

constexpr const char* Help =
    "\n"
    "Vordelimus: find the mines hidden in a field. The game's texts are Hungarian.\n"
    "Without an argument it opens the game's window.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "  --verify FILE  play the replay FILE without a window and print what it\n"
    "                 proves; exit 0 only when it ends in a solved field of its level\n"
    "  --replay FILE  watch it in the window: Space pauses and resumes, + and -\n"
    "                 change the speed, Right steps while paused, Esc ends\n"
    "  --record FILE  play, and write the whole run's replay to FILE at its end\n"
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
    "$XDG_DATA_HOME/vordelimus/toplist.dat (~/.local/share/vordelimus/toplist.dat);\n"
    "beside it toplist-1.replay to toplist-3.replay, the replays of the best times.\n";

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

// The name as the terminal shows it: the code page's bytes as UTF-8.
std::string Utf8Name(const std::string& Name) {
  std::string Text;
  for (const char Byte : Name) {
    const char32_t Ch = CodePageChars[static_cast<unsigned char>(Byte)];
    if (Ch < 0x80) {
      Text.push_back(static_cast<char>(Ch));
    } else if (Ch < 0x800) {
      Text.push_back(static_cast<char>(0xC0 | (Ch >> 6)));
      Text.push_back(static_cast<char>(0x80 | (Ch & 0x3F)));
    } else {
      Text.push_back(static_cast<char>(0xE0 | (Ch >> 12)));
      Text.push_back(static_cast<char>(0x80 | ((Ch >> 6) & 0x3F)));
      Text.push_back(static_cast<char>(0x80 | (Ch & 0x3F)));
    }
  }
  return Text;
}

// Reads and parses the replay FILE: false, with the cause said on standard error, when it cannot
// be read, is larger than any replay or breaks the format.
bool ReadReplay(const char* File, ReplayLog& Log) {
  std::ifstream In(File, std::ios::binary);
  std::string Text;
  if (In) {
    // One byte past the largest replay is enough to refuse a larger file.
    Text.resize(ReplayMaxBytes + 1);
    In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
    Text.resize(static_cast<std::size_t>(In.gcount()));
  }
  if (!In && !In.eof()) {
    std::fprintf(stderr, "vordelimus: %s: %s\n", File, std::strerror(errno));
    return false;
  }
  const ReplayParse Parsed = ParseReplay(Text, Log);
  if (!Parsed.Ok) {
    std::fprintf(stderr, "vordelimus: %s: %s\n", File, Parsed.Error.c_str());
    return false;
  }
  return true;
}

// --verify FILE: the replay played headless in a scratch folder of its own, so that the table it
// saves is never the player's, and what it proves printed.
int Verify(const char* File) {
  ReplayLog Log;
  if (!ReadReplay(File, Log)) return 1;
  ReplayProof Proof;
  {
    const ScratchRunFolder Scratch;
    if (!Scratch.Ok()) {
      std::fprintf(stderr, "vordelimus: no scratch folder for the replay: %s\n",
                   Scratch.Error().c_str());
      return 1;
    }
    Proof = CheckReplay(Log);
  }
  if (Proof.Mismatch) {
    std::fprintf(stderr,
                 "vordelimus: %s: line %zu: %s: the replay does not match this program (it was "
                 "recorded by version %s, this is " VORDELIMUS_VERSION ")\n",
                 File, Proof.Mismatch->Line, Proof.Mismatch->What.c_str(),
                 Log.ProgramVersion.c_str());
    return 1;
  }
  std::printf("level: %d%s\ntime: %d s\nname: %s\nsolved: %s\n", Proof.Level,
              Proof.Level == 0 ? " (a size of one's own)" : "", static_cast<int>(Proof.Seconds),
              Utf8Name(Proof.Name).c_str(), Proof.Solved ? "yes" : "no");
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::perror("vordelimus: standard output");
    return 1;
  }
  return ProvesItsWin(Log, Proof) ? 0 : 1;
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
  if (argc == 3 && Argument == "--verify") return Verify(argv[2]);
  if (argc == 3 && (Argument == "--replay" || Argument == "--record")) {
    RunRequest Request;
    if (Argument == "--replay") {
      Request.What = RunRequest::Mode::Watch;
      if (!ReadReplay(argv[2], Request.Replay)) return 1;
    } else {
      Request.What = RunRequest::Mode::Record;
      Request.RecordFile = argv[2];
    }
    SetWindowIcon(MineIcon());
    return RunWithSdlHost(RunProgram, Request);
  }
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
