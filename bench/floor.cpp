// The floor of the benchmarks: the least an SDL2 program with the game's window can cost. The same
// hints and window size as the real host, the window surface painted once, then blocking on events
// until the window closes. It writes the first-frame timestamp exactly as the host does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/frame_scaling.h"

namespace {

void NoteFirstFrame() {
  const char* Path = std::getenv("VORDELIMUS_BENCH_FIRST_FRAME");
  if (Path == nullptr || *Path == '\0') return;
  const auto Now = std::chrono::steady_clock::now().time_since_epoch();
  if (std::FILE* File = std::fopen(Path, "w")) {
    std::fprintf(
        File, "%lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count()));
    std::fclose(File);
  }
}

void Paint(SDL_Window* Window) {
  SDL_Surface* Surface = SDL_GetWindowSurface(Window);
  if (Surface == nullptr) return;
  SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0x55, 0x55, 0x55));
  SDL_UpdateWindowSurface(Window);
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  int Scale = 1;
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) == 0) Scale = StartScale(Usable.w, Usable.h);
  SDL_Window* Window = SDL_CreateWindow(
      "VORDELIMUS floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * Scale,
      ScreenHeight * Scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (Window == nullptr) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  Paint(Window);
  NoteFirstFrame();
  SDL_Event Event;
  while (SDL_WaitEvent(&Event) != 0) {
    if (Event.type == SDL_QUIT) break;
    if (Event.type == SDL_WINDOWEVENT && (Event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      Paint(Window);
    }
  }
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
