// pagegen: writes into the browser page what the program and the page both know, from the
// program's own sources, so that the page keeps no copy of its own: the picture's size
// (platform/framebuffer.h), the kinds and modifier bits of the events that the page queues for
// the web host (platform/web/page_events.h) and the keys of a replay's bar
// (platform/paced_playback.h), the largest replay file (platform/replay.h), the pointer's arrow
// (platform/pointer_arrow.h), the letters of the code page (platform/codepage.h), and the default
// best-times table and the faults of a file offered in its place (besttimes/toplist_format.h).
// For the browser tests it writes the sixteen colours (platform/framebuffer.h) as a JavaScript
// module. Usage: pagegen SHELL OUTPUT MODULE: OUTPUT is the page SHELL with its line "@PAGE_FACTS@"
// (any indentation) replaced by those facts as JavaScript constants, indented alike; MODULE the
// tests' module.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "besttimes/toplist_format.h"
#include "platform/codepage.h"
#include "platform/framebuffer.h"
#include "platform/paced_playback.h"
#include "platform/pointer_arrow.h"
#include "platform/replay.h"
#include "platform/web/page_events.h"

namespace {

// The line of the page that the facts replace, alone on it but for the indentation.
constexpr std::string_view Marker = "@PAGE_FACTS@";

// A JavaScript string literal of the characters, each below 0x10000.
std::string Literal(const std::u32string& Chars) {
  std::string Out = "\"";
  for (const char32_t Ch : Chars) {
    if (Ch >= 0x20 && Ch < 0x7F && Ch != '"' && Ch != '\\') {
      Out.push_back(static_cast<char>(Ch));
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04X", static_cast<unsigned>(Ch));
      Out += Escape;
    }
  }
  return Out + "\"";
}

// The default table's file: its six lines with their CR LF, each byte a character.
std::u32string DefaultTableFile() {
  std::u32string File;
  for (const std::string_view Line : DefaultTableLines) {
    for (const char Ch : Line) File.push_back(static_cast<unsigned char>(Ch));
    File += U"\r\n";
  }
  return File;
}

std::string PageFacts(const std::string& Indent) {
  std::ostringstream Out;
  Out << Indent << "// Written by the build from the program's own sources (tools/pagegen).\n";
  Out << Indent << "// The picture's size in game pixels.\n";
  Out << Indent << "const screenWidth = " << ScreenWidth << ";\n";
  Out << Indent << "const screenHeight = " << ScreenHeight << ";\n";
  Out << Indent
      << "// The kinds of the events queued for the program, and a key's modifier bits.\n";
  Out << Indent << "const eventKind = { pointerMoved: " << PointerMoved
      << ", buttonsChanged: " << ButtonsChanged << ", keyDown: " << KeyDown
      << ", playbackAsked: " << PlaybackAsked << " };\n";
  Out << Indent
      << "// What the replay's bar asks of the player (playbackAsked's a), and the largest\n";
  Out << Indent << "// replay file.\n";
  Out << Indent
      << "const playbackKey = { pauseOrResume: " << static_cast<int>(PlaybackKey::PauseOrResume)
      << ", faster: " << static_cast<int>(PlaybackKey::Faster)
      << ", slower: " << static_cast<int>(PlaybackKey::Slower)
      << ", step: " << static_cast<int>(PlaybackKey::Step)
      << ", end: " << static_cast<int>(PlaybackKey::End) << " };\n";
  Out << Indent << "const replayMaxBytes = " << ReplayMaxBytes << ";\n";
  Out << Indent << "const modifierBit = { shift: " << ShiftHeld << ", ctrl: " << CtrlHeld
      << ", alt: " << AltHeld << ", altGraph: " << AltGraphHeld << ", meta: " << MetaHeld
      << " };\n";
  Out << Indent
      << "// The pointer's arrow, a row of dots to each game pixel row: 'X' black, '.' white,\n";
  Out << Indent << "// blank clear; its tip, the hot spot, is the top left.\n";
  Out << Indent << "const arrowWidth = " << ArrowWidth << ";\n";
  Out << Indent << "const arrowRows = [";
  for (int Row = 0; Row < ArrowHeight; ++Row) {
    Out << (Row == 0 ? "" : ", ") << '"' << ArrowRows[Row] << '"';
  }
  Out << "];\n";
  Out << Indent << "// The character that each byte of the game's code page shows.\n";
  Out << Indent
      << "const codePage = " << Literal(std::u32string(CodePageChars.begin(), CodePageChars.end()))
      << ";\n";
  Out << Indent
      << "// toplist.dat as the game makes it when there is none, each byte a character.\n";
  Out << Indent << "const defaultTable = " << Literal(DefaultTableFile()) << ";\n";
  Out << Indent << "// Why a file offered as toplist.dat is not one the game could have written\n";
  Out << Indent << "// (WebCheckTable), and the largest file looked at.\n";
  Out << Indent << "const tableFault = { none: " << static_cast<int>(TableFault::None)
      << ", empty: " << static_cast<int>(TableFault::Empty)
      << ", tooLarge: " << static_cast<int>(TableFault::TooLarge)
      << ", notSixLines: " << static_cast<int>(TableFault::NotSixLines)
      << ", notATime: " << static_cast<int>(TableFault::NotATime)
      << ", notAName: " << static_cast<int>(TableFault::NotAName) << " };\n";
  Out << Indent << "const tableFileCapacity = " << TableFileCapacity << ";\n";
  Out << Indent << "const longestTime = " << LongestTime << ";\n";
  Out << Indent << "const nameCapacity = " << NameCapacity << ";\n";
  return Out.str();
}

std::string TestFacts() {
  std::ostringstream Out;
  Out << "// Written by the build from the program's own sources (tools/pagegen).\n";
  Out << "// The standard 16-colour palette, as 0xRRGGBB.\n";
  Out << "export const palette = [";
  for (std::size_t Value = 0; Value < Palette.size(); ++Value) {
    char Colour[16];
    std::snprintf(Colour, sizeof Colour, "0x%06X", static_cast<unsigned>(Palette[Value]));
    Out << (Value == 0 ? "" : ", ") << Colour;
  }
  Out << "];\n";
  return Out.str();
}

bool Write(const char* Path, const std::string& Text) {
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
  if (Out.flush()) return true;
  std::cerr << "pagegen: cannot write " << Path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: pagegen SHELL OUTPUT MODULE\n";
    return 2;
  }
  std::ifstream In(argv[1]);
  if (!In) {
    std::cerr << "pagegen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream Page;
  std::string Line;
  int Placed = 0;
  while (std::getline(In, Line)) {
    const std::size_t At = Line.find(Marker);
    if (At != std::string::npos && Line.find_first_not_of(' ') == At &&
        Line.size() == At + Marker.size()) {
      Page << PageFacts(Line.substr(0, At));
      ++Placed;
    } else {
      Page << Line << "\n";
    }
  }
  if (Placed != 1) {
    std::cerr << "pagegen: " << argv[1] << " must have one line " << Marker << ", not " << Placed
              << "\n";
    return 1;
  }
  return Write(argv[2], Page.str()) && Write(argv[3], TestFacts()) ? 0 : 1;
}
