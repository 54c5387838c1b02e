// Looks at one window of the X display in DISPLAY from outside and compares its whole picture with
// the golden start screen laid out for the window's size: the window checks under the window
// managers run it after each change of size, so a picture drawn for another size than the
// window has (cut at the old size, or off centre) is caught wherever it shows.
// Usage: picture_check GOLDEN WINDOW_ID [--mask-clock]
// Prints the window's size, scale and the number of pixels that differ; exit 0 when none differ,
// 1 when some do, 2 when the window or the golden picture cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/golden_picture.h"
#include "support/x11_drive.h"

int main(int Argc, char** Argv) {
  if (Argc < 3) {
    std::fprintf(stderr, "usage: picture_check GOLDEN WINDOW_ID [--mask-clock]\n");
    return 2;
  }
  const std::vector<unsigned> Golden = GoldenPicture::Parse(XDrive::ReadFile(Argv[1]));
  const Window W = std::strtoul(Argv[2], nullptr, 0);
  const bool MaskClock = Argc > 3 && std::string(Argv[3]) == "--mask-clock";
  Display* X = XOpenDisplay(nullptr);
  if (X == nullptr || Golden.empty() || W == 0) {
    std::fprintf(stderr, "picture_check: cannot open the display or read %s\n", Argv[1]);
    return 2;
  }
  XSetErrorHandler(XDrive::IgnoreErrors);
  XDrive::Size S;
  const std::vector<unsigned> Seen = XDrive::Capture(X, W, S);
  XCloseDisplay(X);
  if (Seen.empty() ||
      Seen.size() != static_cast<std::size_t>(S.Width) * static_cast<std::size_t>(S.Height)) {
    std::fprintf(stderr, "picture_check: no picture read back from window %s\n", Argv[2]);
    return 2;
  }
  std::string First;
  const long Wrong = GoldenPicture::Differences(Seen, S.Width, S.Height, Golden, MaskClock, First);
  const GoldenPicture::Layout L = GoldenPicture::LayoutFor(S.Width, S.Height);
  std::printf("%dx%d window at scale %d: %ld pixels differ%s%s\n", S.Width, S.Height, L.Scale,
              Wrong, Wrong > 0 ? ", " : "", First.c_str());
  return Wrong == 0 ? 0 : 1;
}
