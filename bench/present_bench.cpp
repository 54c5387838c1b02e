// Micro-benchmarks of presenting: the framebuffer scaled into a surface of the picture's size at
// scales 2 and 4 in the X11 window surface's format, once whole and once for a small changed
// rectangle, the two cases the host meets at a resize and at a typical cell redraw; and the whole
// frame by the general scaling path, which the fast paths of the whole scales stand in for.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_present.h"

namespace {

struct Target {
  SDL_Surface* Surface = nullptr;
  DisplayTable Table;
  PictureLayout Layout;
};

// A screen with something on it: bars of every colour and a pattern of single pixels, so that
// the table lookups are not all alike.
Target MakeTarget(int Width, int Height) {
  int Driver = Detect, Mode = 0;
  InitGraph(Driver, Mode, "");
  for (int Colour = 0; Colour < 16; ++Colour) {
    SetFillStyle(SolidFill, Colour);
    Bar(Colour * 40, 0, Colour * 40 + 39, 479);
  }
  for (int Y = 0; Y < ScreenHeight; Y += 3) {
    for (int X = Y % 7; X < ScreenWidth; X += 5) PutPixel(X, Y, (X + Y) & 15);
  }
  TakeChangedRects();
  Target T;
  T.Surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
  RefreshDisplayTable(T.Table, T.Surface);
  T.Layout = LayoutFor(Width, Height);
  return T;
}

void PresentRects(benchmark::State& State, const std::vector<PixelRect>& Rects) {
  const auto Scale = static_cast<int>(State.range(0));
  Target T = MakeTarget(ScreenWidth * Scale, ScreenHeight * Scale);
  std::vector<SDL_Rect> Updated;
  for (auto _ : State) {
    DrawFrameRects(T.Surface, T.Table, T.Layout, Rects, Updated);
    benchmark::DoNotOptimize(T.Surface->pixels);
    benchmark::ClobberMemory();
  }
  long long Pixels = 0;
  for (const PixelRect& R : Rects) Pixels += (R.X2 - R.X1 + 1) * (R.Y2 - R.Y1 + 1);
  State.counters["screen px"] = static_cast<double>(Pixels);
  SDL_FreeSurface(T.Surface);
}

void BM_PresentFullFrame(benchmark::State& State) {
  PresentRects(State, {{0, 0, 639, 479}});
}
BENCHMARK(BM_PresentFullFrame)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same through the general path, a column at a time.
void BM_PresentFullFrameGeneralPath(benchmark::State& State) {
  const auto Scale = static_cast<int>(State.range(0));
  Target T = MakeTarget(ScreenWidth * Scale, ScreenHeight * Scale);
  const PixelTarget Pixels{static_cast<std::uint8_t*>(T.Surface->pixels), T.Surface->pitch,
                           T.Surface->w, T.Surface->h, T.Surface->format->BytesPerPixel};
  for (auto _ : State) {
    ScaleFrameRectGeneral(FramePixels().data(), T.Table.Values, T.Layout,
                          {0, 0, ScreenWidth - 1, ScreenHeight - 1}, Pixels);
    benchmark::DoNotOptimize(T.Surface->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(T.Surface);
}
BENCHMARK(BM_PresentFullFrameGeneralPath)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// One cell of the board is 16 x 16 pixels.
void BM_PresentSmallRect(benchmark::State& State) {
  PresentRects(State, {{304, 200, 319, 215}});
}
BENCHMARK(BM_PresentSmallRect)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// A resize, expose or colour change: the black border cleared and the whole picture drawn, here
// centred in a full-HD surface.
void BM_RedrawWholeWindow(benchmark::State& State) {
  Target T = MakeTarget(1920, 1080);
  for (auto _ : State) {
    DrawWholeFrame(T.Surface, T.Table, T.Layout);
    benchmark::DoNotOptimize(T.Surface->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(T.Surface);
}
BENCHMARK(BM_RedrawWholeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
