// The start-up benchmark's clock at the first frame, for the programs the benchmark builds: they
// are linked with -Wl,--wrap for SDL's two window-surface presents, so that every call of the
// program (or of the host under it) comes here first. The first present to return writes the
// steady clock's nanoseconds to the file named by VORDELIMUS_BENCH_FIRST_FRAME; every call goes on
// to SDL unchanged. No source of the game knows of it, and the shipped program has none of it.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern "C" {
int __real_SDL_UpdateWindowSurface(SDL_Window* Window);
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* Window, const SDL_Rect* Rects, int Count);
}

namespace {

bool FirstFrameNoted = false;

void NoteFirstFrame() {
  if (FirstFrameNoted) return;
  FirstFrameNoted = true;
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

}  // namespace

extern "C" {

int __wrap_SDL_UpdateWindowSurface(SDL_Window* Window) {
  const int Result = __real_SDL_UpdateWindowSurface(Window);
  NoteFirstFrame();
  return Result;
}

int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* Window, const SDL_Rect* Rects, int Count) {
  const int Result = __real_SDL_UpdateWindowSurfaceRects(Window, Rects, Count);
  NoteFirstFrame();
  return Result;
}

}  // extern "C"
