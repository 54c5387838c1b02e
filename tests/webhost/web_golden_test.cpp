// The browser's own golden screens against the desktop's of the same name: the same picture but
// for the credit line that names the platform, which must differ there.
#include "webhost/web_golden.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace {

// A golden file's pixels as colour numbers, row by row, the background line first.
struct Golden {
  std::string Background;
  std::vector<int> Pixels;
};

Golden ReadGolden(const std::string& Path) {
  std::ifstream In(Path);
  Golden G;
  std::getline(In, G.Background);
  for (std::string Row; std::getline(In, Row);) {
    std::istringstream Runs(Row);
    for (std::string Run; Runs >> Run;) {
      const std::size_t Star = Run.find('*');
      const int Colour = std::stoi(Run.substr(0, Star), nullptr, 16);
      G.Pixels.insert(G.Pixels.end(), std::stoul(Run.substr(Star + 1)), Colour);
    }
  }
  return G;
}

// The credit line's text at y = 372, 8 pixels high, anywhere inside the side panel.
bool InCreditLine(int X, int Y) {
  return Y >= 372 && Y < 380 && X >= 30 && X <= 177;
}

TEST(WebGolden, DiffersFromTheDesktopsOnlyInTheCreditLine) {
  int Screens = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(WebGoldenFolder())) {
    const std::string Name = Entry.path().stem().string();
    SCOPED_TRACE(Name);
    const Golden Web = ReadGolden(Entry.path().string());
    const Golden Desktop = ReadGolden(GoldenFolder() + "/" + Name + ".txt");
    ASSERT_EQ(Web.Pixels.size(), static_cast<std::size_t>(ScreenWidth * ScreenHeight));
    ASSERT_EQ(Desktop.Pixels.size(), Web.Pixels.size()) << "no desktop screen of that name";
    EXPECT_EQ(Web.Background, Desktop.Background);
    int InLine = 0;
    for (int Y = 0; Y < ScreenHeight; ++Y) {
      for (int X = 0; X < ScreenWidth; ++X) {
        const std::size_t At = static_cast<std::size_t>(Y * ScreenWidth + X);
        if (Web.Pixels[At] == Desktop.Pixels[At]) continue;
        EXPECT_TRUE(InCreditLine(X, Y)) << "pixel (" << X << ", " << Y << ") differs";
        ++InLine;
      }
    }
    EXPECT_GT(InLine, 0) << "the browser's credit line is the desktop's";
    ++Screens;
  }
  EXPECT_GT(Screens, 0);
}

}  // namespace
