// The start screen in a compositor's screenshot (a binary PPM, as ImageMagick writes it from
// weston-screenshooter's PNG): finds the picture at the scale given, in device pixels, and checks
// it against the golden start screen pixel for pixel, each game pixel a whole Scale x Scale block.
// Under Wayland the program draws its own arrow at the game's pointer, which rests at the middle
// of the picture (320, 240) as long as the compositor's pointer stays off the window; that
// arrow's 11 x 19 game pixels are left out of the comparison.
// Prints "picture at X Y" (its top left in the screenshot) and the number of colours inside it;
// exit code 0 when found and equal, 1 when not, 2 for wrong arguments or an unreadable file.
// Usage: screenshot_check SHOT.ppm GOLDEN SCALE
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/golden_picture.h"

namespace {

using namespace GoldenPicture;

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned> Pixels;  // 0xRRGGBB, row by row
  unsigned At(int X, int Y) const {
    return Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(X)];
  }
};

// A binary PPM of 8 bits a channel ("P6", no comments, as ImageMagick writes it).
bool ReadPpm(const std::string& Path, Image& Out) {
  std::ifstream In(Path, std::ios::binary);
  std::string Magic;
  int MaxValue = 0;
  In >> Magic >> Out.Width >> Out.Height >> MaxValue;
  In.get();
  if (!In || Magic != "P6" || MaxValue != 255 || Out.Width <= 0 || Out.Height <= 0) return false;
  const std::size_t Count =
      static_cast<std::size_t>(Out.Width) * static_cast<std::size_t>(Out.Height);
  std::vector<unsigned char> Bytes(Count * 3);
  In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!In) return false;
  Out.Pixels.resize(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    Out.Pixels[I] = (static_cast<unsigned>(Bytes[3 * I]) << 16) |
                    (static_cast<unsigned>(Bytes[3 * I + 1]) << 8) | Bytes[3 * I + 2];
  }
  return true;
}

bool UnderArrow(int GX, int GY) {
  return GX >= 320 && GX < 320 + 11 && GY >= 240 && GY < 240 + 19;
}

// The pixels of the picture at (Left, Top) that differ from the golden one, counting no further
// than Limit.
long Differences(const Image& Shot, const std::vector<unsigned>& Golden, int Scale, int Left,
                 int Top, long Limit) {
  long Wrong = 0;
  for (int Y = 0; Y < GameHeight * Scale && Wrong < Limit; ++Y) {
    const int GY = Y / Scale;
    for (int X = 0; X < GameWidth * Scale && Wrong < Limit; ++X) {
      const int GX = X / Scale;
      if (UnderArrow(GX, GY)) continue;
      if (Shot.At(Left + X, Top + Y) != Golden[static_cast<std::size_t>(GY * GameWidth + GX)]) {
        ++Wrong;
      }
    }
  }
  return Wrong;
}

struct Found {
  bool Equal = false;
  bool Candidate = false;
  int Left = 0;
  int Top = 0;
};

// The picture at Scale: the candidates are where its corners and a few dozen of its pixels of
// other colours than the top left one, spread over it, all have their colours; the first of them
// that matches throughout is the picture. Without one, the first candidate, if any.
Found Find(const Image& Shot, const std::vector<unsigned>& Golden, int Scale) {
  const int Width = GameWidth * Scale;
  const int Height = GameHeight * Scale;
  struct Sample {
    int X, Y;
    unsigned Colour;
  };
  std::vector<Sample> Samples = {{0, 0, Golden[0]}, {GameWidth - 1, GameHeight - 1, Golden.back()}};
  for (int GY = 7; GY < GameHeight; GY += 16) {
    for (int GX = 5; GX < GameWidth; GX += 3) {
      const unsigned Colour = Golden[static_cast<std::size_t>(GY * GameWidth + GX)];
      if (Colour != Golden[0] && !UnderArrow(GX, GY)) {
        Samples.push_back({GX, GY, Colour});
        break;
      }
    }
  }
  Found First;
  for (int Top = 0; Top + Height <= Shot.Height; ++Top) {
    for (int Left = 0; Left + Width <= Shot.Width; ++Left) {
      bool Candidate = true;
      for (const Sample& S : Samples) {
        if (Shot.At(Left + S.X * Scale, Top + S.Y * Scale) != S.Colour) {
          Candidate = false;
          break;
        }
      }
      if (!Candidate) continue;
      if (Differences(Shot, Golden, Scale, Left, Top, 1) == 0) return {true, true, Left, Top};
      if (!First.Candidate) First = {false, true, Left, Top};
    }
  }
  return First;
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: screenshot_check SHOT.ppm GOLDEN SCALE\n");
    return 2;
  }
  Image Shot;
  if (!ReadPpm(Argv[1], Shot)) {
    std::fprintf(stderr, "screenshot_check: cannot read %s as a binary PPM\n", Argv[1]);
    return 2;
  }
  const std::vector<unsigned> Golden = LoadGolden(Argv[2]);
  const int Scale = std::atoi(Argv[3]);
  if (Golden.size() != static_cast<std::size_t>(GameWidth * GameHeight) || Scale < 1) {
    std::fprintf(stderr, "screenshot_check: no 640 x 480 golden picture in %s, or no scale\n",
                 Argv[2]);
    return 2;
  }
  const Found At = Find(Shot, Golden, Scale);
  if (At.Equal) {
    const int Width = GameWidth * Scale;
    const int Height = GameHeight * Scale;
    std::set<unsigned> Colours;
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < Width; ++X) Colours.insert(Shot.At(At.Left + X, At.Top + Y));
    }
    std::printf("picture at %d %d\n", At.Left, At.Top);
    std::printf(
        "ok: the start screen at scale %d, every game pixel a %d x %d block equal to the "
        "golden one; %zu colours in the picture\n",
        Scale, Scale, Scale, Colours.size());
    return 0;
  }
  if (At.Candidate) {
    std::printf(
        "FAIL: the picture at scale %d differs from the golden one in %ld pixels (the "
        "first candidate, at %d %d)\n",
        Scale, Differences(Shot, Golden, Scale, At.Left, At.Top, 1L << 40), At.Left, At.Top);
  } else {
    std::printf("FAIL: no picture at scale %d in the %d x %d screenshot\n", Scale, Shot.Width,
                Shot.Height);
  }
  for (int Other = 1; Other <= 8; ++Other) {
    if (Other != Scale && Find(Shot, Golden, Other).Equal) {
      std::printf("  it is there at scale %d\n", Other);
    }
  }
  return 1;
}
