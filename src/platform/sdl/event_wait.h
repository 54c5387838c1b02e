// How the host has SDL take in what the display server sends: a wait that blocks until an event
// is in SDL's queue, and a poll for a program that reads its input in bursts. Two bodies: the X11
// one (X11Window, x11_window.h), which waits on the X connection itself and thins its queue, and
// SdlEventWait below for every other video driver. Only code under platform/sdl includes this
// header.
#pragma once

#include <SDL.h>

#include <cstdint>

class EventWait {
 public:
  virtual ~EventWait() = default;

  // Blocks until an event is in SDL's queue and takes it out into Event: false only where SDL's
  // own wait failed, and Event holds nothing.
  bool WaitForEvent(SDL_Event& Event);
  // The same for at most TimeoutMs: false also when the time came first.
  bool WaitForEvent(SDL_Event& Event, std::uint32_t TimeoutMs);

  // Has SDL read what the display server has sent, unless a wait or a poll did within this
  // millisecond. The program polls in bursts; asking the display server more than once a
  // millisecond only costs system calls, and a poll that finds nothing soon blocks in the wait,
  // which asks again before it sleeps.
  void PollIfDue();

  // Has SDL read what the display server has sent, now.
  virtual void Poll() = 0;

 private:
  virtual bool Wait(SDL_Event& Event) = 0;
  virtual bool Wait(SDL_Event& Event, std::uint32_t TimeoutMs) = 0;

  std::uint64_t LastAskedMs = ~std::uint64_t{0};
};

// The wait of every video driver but X11: SDL's own.
class SdlEventWait final : public EventWait {
 public:
  void Poll() override;

 private:
  bool Wait(SDL_Event& Event) override;
  bool Wait(SDL_Event& Event, std::uint32_t TimeoutMs) override;
};
