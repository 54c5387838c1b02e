// The host's wait for SDL's events, and SDL's own body of it (see event_wait.h).
#include "platform/sdl/event_wait.h"

#include <SDL.h>

#include <cstdint>

bool EventWait::WaitForEvent(SDL_Event& Event) {
  const bool Got = Wait(Event);
  // The wait has just asked the display server; the polls right behind it need not.
  LastAskedMs = SDL_GetTicks64();
  return Got;
}

bool EventWait::WaitForEvent(SDL_Event& Event, std::uint32_t TimeoutMs) {
  const bool Got = Wait(Event, TimeoutMs);
  LastAskedMs = SDL_GetTicks64();
  return Got;
}

void EventWait::PollIfDue() {
  const std::uint64_t Now = SDL_GetTicks64();
  if (Now == LastAskedMs) return;
  LastAskedMs = Now;
  Poll();
}

void SdlEventWait::Poll() {
  SDL_PumpEvents();
}

bool SdlEventWait::Wait(SDL_Event& Event) {
  return SDL_WaitEvent(&Event) != 0;
}

bool SdlEventWait::Wait(SDL_Event& Event, std::uint32_t TimeoutMs) {
  return SDL_WaitEventTimeout(&Event, static_cast<int>(TimeoutMs)) != 0;
}
