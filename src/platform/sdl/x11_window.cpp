// The X11 side of the host, on the display connection SDL opened (SDL_GetWindowWMInfo): the
// window's true geometry, the wait for events on that connection, and the thinning of its queue,
// partly as Xlib turns the server's bytes into events (its wire-to-event hook), so that even what
// a round trip inside SDL pulls in holds no more keys than the key buffer could take and no run of
// size changes, exposures or crossings of the window's edge (SDL asks the server something at
// every size change and every crossing, and each such question pulls in everything the server
// holds for us: a window resized under the pointer makes a crossing each time).
#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sdl/event_wait.h"
#include "platform/sdl/queued_input.h"
#include "platform/sdl/quit_signals.h"

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// Fewer waiting events than this are what a person makes between two polls: left alone.
constexpr int ThinFrom = 64;

using WireToEvent = Bool (*)(::Display*, XEvent*, xEvent*);

// The hook's state: one window, one connection.
struct InputHook {
  ::Display* On = nullptr;
  unsigned long Ours = 0;
  std::optional<KeyBudget> Budget;
  // Of each batch the first size change, exposure, crossing and keymap report of our window pass,
  // so that a wait wakes; the last of the rest of each waits here and is put back at the head of
  // the queue before the next pump.
  struct Held {
    bool Seen = false;
    std::optional<XEvent> Later;
  };
  Held Configure, Exposure, Crossing, Keymap;
  // Per key code: whether its plain press takes a slot of the key buffer (not a modifier, not a
  // dead key, not unmapped). Made when binding: the hook runs with the display locked and may
  // not ask Xlib for anything.
  std::array<bool, 256> TakesSlot{};
  WireToEvent Previous[9] = {};  // one for each of HookedTypes
};

InputHook Hook;

constexpr int HookedTypes[9] = {KeyPress,    KeyRelease, ButtonPress,  ButtonRelease,  EnterNotify,
                                LeaveNotify, Expose,     KeymapNotify, ConfigureNotify};
constexpr int HookCount = 9;

// Keeps the first event of its kind in a batch and holds back the later ones: the last one wins.
Bool FirstOrLater(const XEvent& Event, InputHook::Held& Kind) {
  if (!Kind.Seen) {
    Kind.Seen = true;
    return True;
  }
  Kind.Later = Event;
  return False;
}

// Whether a queued event is of the kind of the one held back (XCheckIfEvent's predicate, which
// runs with the display locked and asks Xlib for nothing).
Bool OfHeldKind(::Display* /*Display*/, XEvent* Queued, XPointer HeldBack) {
  const XEvent& Held = *reinterpret_cast<const XEvent*>(HeldBack);
  switch (Held.type) {
    case ConfigureNotify:
      return Queued->type == ConfigureNotify && Queued->xconfigure.window == Hook.Ours;
    case Expose:
      return Queued->type == Expose && Queued->xexpose.window == Hook.Ours;
    case EnterNotify:
    case LeaveNotify:
      return (Queued->type == EnterNotify || Queued->type == LeaveNotify) &&
             Queued->xcrossing.window == Hook.Ours;
    case KeymapNotify:
      return Queued->type == KeymapNotify;
    default:
      return False;
  }
}

::Display* XDisplayOf(void* Display) {
  return static_cast<::Display*>(Display);
}

Bool TakeInput(::Display* Display, XEvent* Event, xEvent* Wire) {
  const int Type = Wire->u.u.type & 0x7F;
  WireToEvent Convert = nullptr;
  for (int I = 0; I < HookCount; ++I) {
    if (HookedTypes[I] == Type) Convert = Hook.Previous[I];
  }
  if (Convert == nullptr || Convert(Display, Event, Wire) == False) return False;
  if (Display != Hook.On || !Hook.Budget) return True;
  switch (Event->type) {
    case KeyPress: {
      const unsigned Code = Event->xkey.keycode & 0xFF;
      const bool Plain = (Event->xkey.state & (ControlMask | Mod1Mask)) == 0;
      return Hook.Budget->Press(Code, Plain && Hook.TakesSlot[Code]) ? True : False;
    }
    case KeyRelease:
      return Hook.Budget->Release(Event->xkey.keycode & 0xFF) ? True : False;
    case ConfigureNotify:
      if (Event->xconfigure.window != Hook.Ours) return True;
      return FirstOrLater(*Event, Hook.Configure);
    case Expose:
      if (Event->xexpose.window != Hook.Ours) return True;
      return FirstOrLater(*Event, Hook.Exposure);
    case EnterNotify:
    case LeaveNotify:
      if (Event->xcrossing.window != Hook.Ours) return True;
      return FirstOrLater(*Event, Hook.Crossing);
    case KeymapNotify:
      return FirstOrLater(*Event, Hook.Keymap);
    default:  // a button: the host stops handing over there
      Hook.Budget->NewBatch();
      return True;
  }
}

bool IsDeadKey(KeySym Sym) {
  return Sym >= XK_dead_grave && Sym <= XK_dead_greek;
}

std::array<bool, 256> SlotKeys(::Display* Display) {
  std::array<bool, 256> Slots{};
  int Min = 0;
  int Max = 0;
  XDisplayKeycodes(Display, &Min, &Max);
  int PerCode = 0;
  KeySym* Map = XGetKeyboardMapping(Display, static_cast<KeyCode>(Min), Max - Min + 1, &PerCode);
  if (Map == nullptr) return Slots;
  for (int Code = Min; Code <= Max && Code < 256; ++Code) {
    const KeySym Sym = Map[(Code - Min) * PerCode];
    Slots[static_cast<std::size_t>(Code)] =
        Sym != NoSymbol && !IsModifierKey(Sym) && !IsDeadKey(Sym);
  }
  XFree(Map);
  return Slots;
}

QueuedKind Classify(const XEvent& Event, unsigned long Ours) {
  switch (Event.type) {
    case MotionNotify:
      return Event.xmotion.window == Ours ? QueuedKind::Motion : QueuedKind::Other;
    case ButtonPress:
    case ButtonRelease:
      return QueuedKind::Button;
    case EnterNotify:
    case LeaveNotify:
      return QueuedKind::Crossing;
    case ConfigureNotify:
      return Event.xconfigure.window == Ours ? QueuedKind::Resize : QueuedKind::Other;
    default:
      return QueuedKind::Other;
  }
}

}  // namespace

void X11Window::Bind(SDL_Window* Shown, int KeySlots) {
  Unbind();
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Shown, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11) return;
  Display = Info.info.x11.display;
  Drawable = Info.info.x11.window;
  ::Display* X = XDisplayOf(Display);
  Hook.On = X;
  Hook.Ours = Drawable;
  Hook.Budget.emplace(KeySlots);
  Hook.TakesSlot = SlotKeys(X);
  for (int I = 0; I < HookCount; ++I) {
    Hook.Previous[I] = XESetWireToEvent(X, HookedTypes[I], TakeInput);
  }
}

void X11Window::Unbind() {
  if (Display != nullptr) {
    ::Display* X = XDisplayOf(Display);
    for (int I = 0; I < HookCount; ++I) XESetWireToEvent(X, HookedTypes[I], Hook.Previous[I]);
  }
  Hook = InputHook{};
  Display = nullptr;
  Drawable = 0;
}

bool X11Window::TrueSize(int& Width, int& Height) const {
  if (Display == nullptr) return false;
  XWindowAttributes Attributes;
  if (XGetWindowAttributes(XDisplayOf(Display), Drawable, &Attributes) == 0) return false;
  Width = Attributes.width;
  Height = Attributes.height;
  return true;
}

void X11Window::ThinQueuedInput() {
  if (Display == nullptr) return;
  ::Display* X = XDisplayOf(Display);
  // What Xlib has read already, which a round trip may have filled with everything the server
  // held for us; what is still on the way SDL reads in pieces no larger than the socket's buffer.
  if (XEventsQueued(X, QueuedAlready) >= ThinFrom) DropStale(X);
  // What was held back goes first: everything in the queue came in this batch, and nothing of
  // its kind but the batch's first, which the held one follows. That first is still queued when a
  // round trip outside SDL's pump read the batch (SDL asking the window manager for full screen,
  // the host measuring the window): it gives way, or SDL would take the old size after the new.
  // Put back at the head, so the last put back comes first: the size, then the crossing with its
  // keymap report, then the exposure.
  for (InputHook::Held* Kind : {&Hook.Exposure, &Hook.Keymap, &Hook.Crossing, &Hook.Configure}) {
    if (!Kind->Later) continue;
    XEvent Older;
    while (XCheckIfEvent(X, &Older, OfHeldKind, reinterpret_cast<XPointer>(&*Kind->Later))) {
    }
    XPutBackEvent(X, &*Kind->Later);
    Kind->Later.reset();
  }
}

void X11Window::TellSdlSize(int BelievedWidth, int BelievedHeight, int Width, int Height) const {
  if (Display == nullptr) return;
  ::Display* X = XDisplayOf(Display);
  int RootX = 0;
  int RootY = 0;
  ::Window Child = 0;
  XTranslateCoordinates(X, Drawable, DefaultRootWindow(X), 0, 0, &RootX, &RootY, &Child);
  // Sent, as a window manager's are: SDL then takes the place as counted from the root instead of
  // asking the server for the parent window.
  XEvent Event{};
  Event.xconfigure.type = ConfigureNotify;
  Event.xconfigure.send_event = True;
  Event.xconfigure.display = X;
  Event.xconfigure.event = Drawable;
  Event.xconfigure.window = Drawable;
  Event.xconfigure.x = RootX;
  Event.xconfigure.y = RootY;
  // The configures still queued, and the one held back, are older than the size just measured:
  // they give way. The two go at the head of the queue, so the last put back comes first.
  XEvent Older;
  while (XCheckIfEvent(X, &Older, OfHeldKind, reinterpret_cast<XPointer>(&Event))) {
  }
  Hook.Configure.Later.reset();
  Event.xconfigure.width = Width;
  Event.xconfigure.height = Height;
  XPutBackEvent(X, &Event);
  Event.xconfigure.width = BelievedWidth;
  Event.xconfigure.height = BelievedHeight;
  XPutBackEvent(X, &Event);
}

void X11Window::DropStale(void* Connection) const {
  ::Display* X = XDisplayOf(Connection);
  const int Waiting = XEventsQueued(X, QueuedAlready);
  // Taken out oldest first, up to the first generic event: its data lives outside the event and
  // would not survive being put back.
  std::vector<XEvent> Events;
  Events.reserve(static_cast<std::size_t>(Waiting));
  std::vector<QueuedKind> Kinds;
  Kinds.reserve(static_cast<std::size_t>(Waiting));
  for (int I = 0; I < Waiting; ++I) {
    XEvent Event;
    XPeekEvent(X, &Event);
    if (Event.type == GenericEvent) break;
    XNextEvent(X, &Event);
    Events.push_back(Event);
    Kinds.push_back(Classify(Event, Drawable));
  }
  const std::vector<bool> Keep = StillCurrent(Kinds);
  // Put back at the head of the queue, newest first, so that the order stays.
  for (std::size_t I = Events.size(); I-- > 0;) {
    if (Keep[I]) XPutBackEvent(X, &Events[I]);
  }
}

namespace {

// Blocks until the X connection has input or Timeout passes (for ever without one). SIGTERM,
// SIGINT and SIGHUP are let in only while blocked in ppoll, so that one arriving just before the
// wait still ends it (SDL's handler has the program end at the next pump).
void WaitOnConnection(::Display* X, const timespec* Timeout) {
  sigset_t Before;
  sigprocmask(SIG_BLOCK, &QuitSignals(), &Before);
  if (XPending(X) == 0) {
    pollfd Connection{ConnectionNumber(X), POLLIN, 0};
    ppoll(&Connection, 1, Timeout, &Before);
  }
  sigprocmask(SIG_SETMASK, &Before, nullptr);
}

}  // namespace

void X11Window::WaitForInput() {
  if (Display == nullptr) return;
  WaitOnConnection(XDisplayOf(Display), nullptr);
}

void X11Window::WaitForInput(std::uint32_t TimeoutMs) {
  if (Display == nullptr) return;
  const timespec Timeout{static_cast<time_t>(TimeoutMs / 1000),
                         static_cast<long>(TimeoutMs % 1000) * 1000000L};
  WaitOnConnection(XDisplayOf(Display), &Timeout);
}

void X11Window::NewBatch() {
  if (Hook.Budget) Hook.Budget->NewBatch();
  for (InputHook::Held* Kind : {&Hook.Configure, &Hook.Exposure, &Hook.Crossing, &Hook.Keymap}) {
    Kind->Seen = false;
  }
}

void X11Window::Poll() {
  ThinQueuedInput();
  SDL_PumpEvents();
  NewBatch();
}

bool X11Window::Wait(SDL_Event& Event) {
  ThinQueuedInput();
  for (;;) {
    SDL_PumpEvents();
    NewBatch();
    if (SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    ThinQueuedInput();
    WaitForInput();
  }
}

bool X11Window::Wait(SDL_Event& Event, std::uint32_t TimeoutMs) {
  const std::uint64_t Deadline = SDL_GetTicks64() + TimeoutMs;
  ThinQueuedInput();
  for (;;) {
    SDL_PumpEvents();
    NewBatch();
    if (SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    const std::uint64_t Now = SDL_GetTicks64();
    if (Now >= Deadline) return false;
    ThinQueuedInput();
    WaitForInput(static_cast<std::uint32_t>(Deadline - Now));
  }
}

namespace {

using ErrorHandler = int (*)(::Display*, XErrorEvent*);
ErrorHandler Before = nullptr;

int IgnoreEventsToWindowsGone(::Display* Display, XErrorEvent* Error) {
  if (Error->error_code == BadWindow && Error->request_code == X_SendEvent) return 0;
  return Before != nullptr ? Before(Display, Error) : 0;
}

}  // namespace

X11QuietAboutWindowsGone::X11QuietAboutWindowsGone() {
  Before = XSetErrorHandler(IgnoreEventsToWindowsGone);
}

X11QuietAboutWindowsGone::~X11QuietAboutWindowsGone() {
  XSetErrorHandler(Before);
  Before = nullptr;
}

#else  // SDL without X11

void X11Window::Bind(SDL_Window* /*Shown*/, int /*KeySlots*/) {}
void X11Window::Unbind() {}
bool X11Window::TrueSize(int& /*Width*/, int& /*Height*/) const {
  return false;
}
void X11Window::TellSdlSize(int /*BelievedWidth*/, int /*BelievedHeight*/, int /*Width*/,
                            int /*Height*/) const {}
// Never bound, so never the host's wait.
void X11Window::Poll() {}
bool X11Window::Wait(SDL_Event& /*Event*/) {
  return false;
}
bool X11Window::Wait(SDL_Event& /*Event*/, std::uint32_t /*TimeoutMs*/) {
  return false;
}
X11QuietAboutWindowsGone::X11QuietAboutWindowsGone() = default;
X11QuietAboutWindowsGone::~X11QuietAboutWindowsGone() = default;

#endif
