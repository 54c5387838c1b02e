// The floor of the benchmarks: the least an SDL2 program with the game's window can cost. The same
// hints, start of SDL (StartSdlVideo) and window size as the real host, the window surface painted
// once, then blocking on events until the window closes. Its first frame is timed as the game's is,
// by first_frame.cpp linked in.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/video_start.h"

namespace {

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
  if (StartSdlVideo() != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  int Scale = 1;
  SDL_Rect Usable;
  if (SDL_GetDisplayUsableBounds(0, &Usable) == 0)
    Scale = StartScale(Usable.w, Usable.h, FrameAllowanceWidth, FrameAllowanceHeight);
  SDL_Window* Window = SDL_CreateWindow(
      "VORDELIMUS floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * Scale,
      ScreenHeight * Scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (Window == nullptr) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  Paint(Window);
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
