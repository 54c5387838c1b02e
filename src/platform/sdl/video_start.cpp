// SDL's video started with the locale and the session bus it should see (see video_start.h).
#include "platform/sdl/video_start.h"

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> Environment(const char* Name) {
  const char* Value = std::getenv(Name);
  if (Value == nullptr) return std::nullopt;
  return std::string(Value);
}

// A session bus at the standard place of the user's own: libdbus looks there when no address is
// named, and connects to it.
bool UserBusThere() {
  const std::optional<std::string> RuntimeDir = Environment("XDG_RUNTIME_DIR");
  if (!RuntimeDir || RuntimeDir->empty()) return false;
  struct stat Status {};
  return stat((*RuntimeDir + "/bus").c_str(), &Status) == 0 && S_ISSOCK(Status.st_mode) &&
         Status.st_uid == getuid();
}

}  // namespace

int StartSdlVideo() {
  if (!Environment("DBUS_SESSION_BUS_ADDRESS") && !UserBusThere()) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  const std::optional<std::string> Locale = Environment("LC_ALL");
  setenv("LC_ALL", "C", 1);
  const int Result = SDL_Init(SDL_INIT_VIDEO);
  if (Locale) {
    setenv("LC_ALL", Locale->c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  return Result;
}
