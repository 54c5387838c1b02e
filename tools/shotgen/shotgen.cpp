// shotgen: a golden screen of the end-to-end tests (tests/e2e/golden/*.txt) as a PNG picture, the
// way the screen displays it: pixel value 0 in the colour of the background entry. The screenshot
// that the desktop's software centre shows is made from the start screen this way.
// A golden file: "background N", then 480 rows of runs "C*COUNT" (C a hex digit) that fill 640
// pixels each.
// Usage: shotgen GOLDEN.txt FILE.png
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/png.h"

namespace {

int Fail(const std::string& Golden, int Line, const std::string& Why) {
  std::fprintf(stderr, "shotgen: %s:%d: %s\n", Golden.c_str(), Line, Why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: shotgen GOLDEN.txt FILE.png\n", stderr);
    return 2;
  }
  const std::string Golden = argv[1];
  std::ifstream In(Golden);
  if (!In) return Fail(Golden, 0, "cannot be read");
  std::string Text;
  int Background = -1;
  if (!std::getline(In, Text) || std::sscanf(Text.c_str(), "background %d", &Background) != 1 ||
      Background < 0 || Background > 15) {
    return Fail(Golden, 1, "no \"background N\" line");
  }
  std::vector<std::uint8_t> Indices;
  Indices.reserve(static_cast<std::size_t>(ScreenWidth * ScreenHeight));
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    const int Line = Y + 2;
    if (!std::getline(In, Text)) return Fail(Golden, Line, "the picture ends early");
    std::istringstream Runs(Text);
    std::string Run;
    int X = 0;
    while (Runs >> Run) {
      unsigned Colour = 0;
      int Count = 0;
      char End = 0;
      if (std::sscanf(Run.c_str(), "%1x*%d%c", &Colour, &Count, &End) != 2 || Count < 1 ||
          X + Count > ScreenWidth) {
        return Fail(Golden, Line, "bad run \"" + Run + "\"");
      }
      const auto Shown = static_cast<std::uint8_t>(Colour == 0 ? Background : Colour);
      Indices.insert(Indices.end(), static_cast<std::size_t>(Count), Shown);
      X += Count;
    }
    if (X != ScreenWidth) return Fail(Golden, Line, "the row is not 640 pixels wide");
  }
  if (std::getline(In, Text)) return Fail(Golden, ScreenHeight + 2, "more than 480 rows");
  if (!WriteFileBytes(argv[2], EncodePalettePng(ScreenWidth, ScreenHeight, Indices))) {
    std::fprintf(stderr, "shotgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
