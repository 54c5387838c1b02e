// What the host asks of the X server itself when SDL's video driver is X11, where SDL alone falls
// short: the window's true size, and the wait for events, on the X connection itself and with a
// bound on the events waiting in the connection's queue. Under every other video driver (and
// where SDL was built without X11) it binds to nothing, and the host waits through SDL's own
// wait (event_wait.h).
#pragma once

#include <SDL.h>

#include "platform/sdl/event_wait.h"

class X11Window final : public EventWait {
 public:
  // Binds to the window when SDL shows it through X11; from then on key presses beyond KeySlots
  // in one batch (see KeyBudget) are dropped as the display connection reads them.
  void Bind(SDL_Window* Shown, int KeySlots);
  void Unbind();
  bool Bound() const { return Display != nullptr; }

  // The size the X server gives the window now, in pixels. SDL believes the size it asked for:
  // with no window manager to carry out a full-screen request, the window keeps its old size while
  // SDL reports the display's. False when not bound.
  bool TrueSize(int& Width, int& Height) const;

  // Tells SDL the window's true size (and place) the way the X server tells it, by configure
  // events put at the head of the queue for SDL's next pump: one at the size SDL believes, then
  // one at the true size, since SDL takes a configure's size only where it differs from the last
  // configure's. SDL then makes its next surface for the true size.
  void TellSdlSize(int BelievedWidth, int BelievedHeight, int Width, int Height) const;

  // Thins the queue (see ThinQueuedInput), has SDL pump, and begins a new batch.
  void Poll() override;

 private:
  // Pumps SDL until it has an event, blocking on the X connection between pumps.
  bool Wait(SDL_Event& Event) override;
  // The same, with the blocks on the X connection bounded by what is left of TimeoutMs.
  bool Wait(SDL_Event& Event, std::uint32_t TimeoutMs) override;

  // Before SDL pumps: takes in what the server has sent and, once that is more than anybody
  // makes between two polls, drops the motions and size changes that later ones make stale; then
  // puts back the last size change and exposure held back since the last batch, in the place of
  // the batch's first, which a round trip since may have left waiting in the queue. SDL looks
  // through the whole queue for every key release it handles, so a long queue costs time by its
  // square, and the server sends more meanwhile: an unthinned storm is never caught up with.
  void ThinQueuedInput();

  // Blocks until the X server sends something (or a quit signal comes). The host waits here
  // instead of in SDL_WaitEvent: SDL wakes its own wait with a message to the window over a second
  // connection, and when the event that woke it ends the program (Esc, a closed window) that
  // message could reach the server after the window was gone, a BadWindow that Xlib's default
  // handler answers with exit code 1.
  void WaitForInput();
  // At most TimeoutMs (see WaitForInput).
  void WaitForInput(std::uint32_t TimeoutMs);

  // After SDL pumped: everything read so far has gone to SDL, and from it to the host: a new
  // batch begins.
  void NewBatch();

  void DropStale(void* Connection) const;

  void* Display = nullptr;     // the X display SDL opened
  unsigned long Drawable = 0;  // the X window SDL made for ours
};

// While one lives, an X error about an event sent to a window that is already gone no longer ends
// the program. SDL wakes its own wait by sending our window an event over a second connection to
// the X server, which the server may carry out only after the window has been destroyed; the error
// then comes in when SDL closes that connection, and Xlib's default handler would end the game
// there with code 1, whatever its own. (An event for a clipboard's requestor that has gone would
// do the same.) SDL puts back the handler it found when it started before it closes its
// connections, so one is held from before SDL starts until after it has quit.
class X11QuietAboutWindowsGone {
 public:
  X11QuietAboutWindowsGone();
  ~X11QuietAboutWindowsGone();
  X11QuietAboutWindowsGone(const X11QuietAboutWindowsGone&) = delete;
  X11QuietAboutWindowsGone& operator=(const X11QuietAboutWindowsGone&) = delete;
};
