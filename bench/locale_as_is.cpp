// For the start-up benchmark's second pair of programs: they are linked with -Wl,--wrap=setenv, so
// that the host's LC_ALL=C while SDL starts (src/platform/sdl/video_start.cpp) never takes hold
// and SDL starts under the locale of the environment, as it does on its own. Every other variable
// is set as asked.
#include <cstdlib>
#include <cstring>

extern "C" {

int __real_setenv(const char* Name, const char* Value, int Overwrite);

int __wrap_setenv(const char* Name, const char* Value, int Overwrite) {
  if (std::strcmp(Name, "LC_ALL") == 0 && std::strcmp(Value, "C") == 0) return 0;
  return __real_setenv(Name, Value, Overwrite);
}

}  // extern "C"
