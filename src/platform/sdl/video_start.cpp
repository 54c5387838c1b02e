// SDL's video started with the locale and the session bus it should see (see video_start.h).
#include "platform/sdl/video_start.h"

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/environment.h"

namespace {

// A session bus at the standard place of the user's own: libdbus looks there when no address is
// named, and connects to it.
bool UserBusThere() {
  const std::optional<std::string> RuntimeDir = Environment("XDG_RUNTIME_DIR");
  if (!RuntimeDir || RuntimeDir->empty()) return false;
  struct stat Status {};
  return stat((*RuntimeDir + "/bus").c_str(), &Status) == 0 && S_ISSOCK(Status.st_mode) &&
         Status.st_uid == getuid();
}

constexpr char WaylandClassVariable[] = "SDL_VIDEO_WAYLAND_WMCLASS";

}  // namespace

int StartSdlVideo() {
  if (!Environment("DBUS_SESSION_BUS_ADDRESS") && !UserBusThere()) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  const EnvironmentWhile Locale("LC_ALL", "C");
  // SDL 2 reads the Wayland app id from the environment only, and while it starts; a class the
  // player set is kept.
  const std::optional<std::string> Class = Environment(WaylandClassVariable);
  const EnvironmentWhile AppIdentity(WaylandClassVariable, Class ? Class->c_str() : AppId);
  const int Result = SDL_Init(SDL_INIT_VIDEO);
  if (Result != 0) return Result;
  if (std::string(SDL_GetCurrentVideoDriver()) == "wayland") {
    // SDL 3 (and SDL 2's API over it) takes the app id from a hint, read when the window is made.
    // Under X11 it would name the window's class too, which stays the program's name there.
    if (!Class) SDL_SetHint("SDL_APP_ID", AppId);
    // SDL 2's Wayland driver has no window surface of its own, only the one it makes of a texture
    // and a renderer (OpenGL ES through EGL); SDL decides at the first surface it is asked for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    // Where SDL stretches that texture (a surface in points on an output of scale 2), each pixel
    // becomes a block.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  }
  return 0;
}
