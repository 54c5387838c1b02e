// The real host: one SDL2 window whose surface shows the 640 x 480 picture scaled by a whole
// number, the host's own cursor (or, where it cannot be warped, our arrow drawn over the picture)
// standing in for the mouse driver's pointer, and the keyboard and mouse fed into the key buffer
// and the driver. No GPU and no renderer: the window surface only. Start-up, which makes the host
// and closes it around the program, is sdl_start.cpp.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/paced_playback.h"
#include "platform/pckeys.h"
#include "platform/runtime.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_host_internal.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/x11_window.h"
#include "platform/text_input.h"

namespace {

// A pointer motion queued since the host last emptied SDL's queue. Motion events carry nothing
// the host needs beyond the first: SDL keeps the pointer's place, and the host reads it when the
// pump ends. One queued motion is enough to wake a wait; the rest would only fill SDL's queue,
// through which SDL searches at every window event, and under a storm of motion that search
// alone is more than the processor can do.
bool MotionQueued = false;

// The window's icon, as main gave it.
std::optional<IconBitmap> Icon;

// Whether the surface SDL makes of a texture (under Wayland) is as large as the window in points:
// so in SDL 2 before 2.28, in pixels from then on. Which one it is the host sees once it has the
// surface; the start scale must know it before.
bool SurfaceInPoints() {
  SDL_version Linked;
  SDL_GetVersion(&Linked);
  return SDL_VERSIONNUM(Linked.major, Linked.minor, Linked.patch) < SDL_VERSIONNUM(2, 28, 0);
}

int KeepMotion(void* /*Unused*/, SDL_Event* Event) {
  if (Event->type != SDL_MOUSEMOTION) return 1;
  if (MotionQueued) return 0;
  MotionQueued = true;
  return 1;
}

}  // namespace

bool SdlHost::Open() {
  int Scale = 1;
  SDL_Rect Usable;
  const bool UsableKnown = SDL_GetDisplayUsableBounds(0, &Usable) == 0;
  if (UsableKnown)
    Scale = StartScale(Usable.w, Usable.h, FrameAllowanceWidth, FrameAllowanceHeight);
  // Shown when graphics mode starts, so that the window never sits empty before it.
  std::uint32_t Flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Under Wayland the surface is drawn with OpenGL ES (see StartSdlVideo): a window made without
  // OpenGL would be made anew for it when first shown (SDL 2.32 does), and lose its least size.
  if (std::string(SDL_GetCurrentVideoDriver()) == "wayland") Flags |= SDL_WINDOW_OPENGL;
  Window = SDL_CreateWindow("VORDELIMUS", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            ScreenWidth * Scale, ScreenHeight * Scale, Flags);
  if (Window == nullptr) return false;
  // On a high-density Wayland output SDL's sizes are in points, and the scale counts device pixels.
  const int Density = PixelsPerPoint();
  if (UsableKnown && Density > 1) {
    Scale = DenseStartScale(Usable.w, Usable.h, FrameAllowanceWidth, FrameAllowanceHeight, Density,
                            SurfaceInPoints());
    SDL_SetWindowSize(Window, (ScreenWidth * Scale + Density - 1) / Density,
                      (ScreenHeight * Scale + Density - 1) / Density);
    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Where the window's frame is known before the window is shown, the scale makes room for that
  // frame instead of the allowance. (An X window manager tells its frame only once the window is
  // shown; a window that grew or shrank then would jump in front of the player.)
  int Top = 0;
  int Left = 0;
  int Bottom = 0;
  int Right = 0;
  if (UsableKnown && SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) == 0 &&
      Top + Left + Bottom + Right > 0) {
    const int Framed = StartScale(Usable.w, Usable.h, Left + Right, Top + Bottom);
    if (Framed != Scale) {
      SDL_SetWindowSize(Window, ScreenWidth * Framed, ScreenHeight * Framed);
      SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  // Below the picture's own size the player would see only its middle.
  SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
  if (Icon) {
    if (SDL_Surface* Image = MakeIconImage(*Icon, WindowIconSide)) {
      SDL_SetWindowIcon(Window, Image);
      SDL_FreeSurface(Image);
    }
  }
  X11.Bind(Window, KeyBufferSize);
  if (X11.Bound()) Events = &X11;
  // The pointer stays where the mouse driver's reset puts it until the host's pointer moves.
  SDL_GetMouseState(&Seen.X, &Seen.Y);
  SDL_StartTextInput();
  // The arrow drawn over the picture stands in for the host's cursor, which stays hidden.
  if (PointerShown == PointerMode::DrawnArrow) SDL_ShowCursor(SDL_DISABLE);
  MotionQueued = false;
  SDL_SetEventFilter(KeepMotion, nullptr);
  return true;
}

void SdlHost::Close() {
  SDL_SetEventFilter(nullptr, nullptr);
  if (Arrow != nullptr) SDL_FreeCursor(Arrow);
  Arrow = nullptr;
  if (ArrowImage != nullptr) SDL_FreeSurface(ArrowImage);
  ArrowImage = nullptr;
  X11.Unbind();
  Events = &SdlWait;
  if (Window != nullptr) SDL_DestroyWindow(Window);
  Window = nullptr;
  Surface = nullptr;
}

std::uint32_t SdlHost::TimeOfDayCentiseconds() {
  const auto Now = std::chrono::system_clock::now();
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  const auto Millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000;
  return static_cast<std::uint32_t>(
      ((Local.tm_hour * 60 + Local.tm_min) * 60 + Local.tm_sec) * 100 + Millis / 10);
}

void SdlHost::GraphicsModeChanged(bool On) {
  if (Window == nullptr) return;
  WindowShown = On;
  if (On) {
    SDL_ShowWindow(Window);
    SDL_RaiseWindow(Window);
    // Under Wayland the frame around the window (its decoration) exists only once the window is
    // shown, and takes the least size only then: before the first picture, it goes with that.
    SDL_SetWindowMinimumSize(Window, ScreenWidth, ScreenHeight);
    // A window without a surface would stay unseen, with nobody to end the program: that is the
    // display's failure, said as such.
    if (SDL_GetWindowSurface(Window) == nullptr) {
      std::fprintf(stderr, "vordelimus: cannot draw into the window: %s\n", SDL_GetError());
      throw ProgramExit{1};
    }
    RedrawPending = true;
  } else {
    // The runtime's error report goes to the terminal, which the window must not hide.
    SDL_HideWindow(Window);
  }
}

void SdlHost::TakeSurface() {
  if (SizeUnknown) MeasureWindow();
  Surface = SDL_GetWindowSurface(Window);
  if (Surface == nullptr) return;
  if (Surface->w != SurfaceWidth || Surface->h != SurfaceHeight ||
      Surface->format->format != SurfaceFormat) {
    SurfaceWidth = Surface->w;
    SurfaceHeight = Surface->h;
    SurfaceFormat = Surface->format->format;
    RedrawPending = true;
    // A surface the size of the window in points is stretched by the output's scale.
    int PointWidth = 0;
    int PointHeight = 0;
    SDL_GetWindowSize(Window, &PointWidth, &PointHeight);
    const int Density =
        Surface->w == PointWidth && Surface->h == PointHeight ? PixelsPerPoint() : 1;
    if (Density != SurfaceDensity) {
      SurfaceDensity = Density;
      MeasureWindow();
    }
  }
  // What lies beyond the window is never seen, and what lies beyond the surface is never drawn:
  // the picture is centred in what is both, whole.
  const PixelSize Shown = ShownPart(WindowSize, {Surface->w, Surface->h});
  if (Shown == LaidOutFor) return;
  LaidOutFor = Shown;
  Layout = LayoutFor(Shown.Width, Shown.Height);
  RedrawPending = true;
  // The pointer has not moved over the window, but the picture under it has.
  PostPointer();
}

int SdlHost::PixelsPerPoint() const {
  int PointWidth = 0;
  int PointHeight = 0;
  int PixelWidth = 0;
  int PixelHeight = 0;
  SDL_GetWindowSize(Window, &PointWidth, &PointHeight);
  SDL_GetWindowSizeInPixels(Window, &PixelWidth, &PixelHeight);
  return PointWidth > 0 && PixelWidth > PointWidth ? PixelWidth / PointWidth : 1;
}

void SdlHost::SurfaceSize(int& Width, int& Height) const {
  SDL_GetWindowSizeInPixels(Window, &Width, &Height);
  Width /= SurfaceDensity;
  Height /= SurfaceDensity;
}

void SdlHost::MeasureWindow() {
  SizeUnknown = false;
  PixelSize Size;
  if (X11.TrueSize(Size.Width, Size.Height)) {
    // Under X11 SDL's window size is in the X server's pixels. It is what SDL asked for until the
    // window manager answers (and for good when none does), and the last configure SDL saw,
    // which a window manager may send at the old size after the new one.
    PixelSize Believed;
    SDL_GetWindowSize(Window, &Believed.Width, &Believed.Height);
    if (Believed == Size) {
      ToldSdl = {};
    } else if (Size != ToldSdl) {
      ToldSdl = Size;
      X11.TellSdlSize(Believed.Width, Believed.Height, Size.Width, Size.Height);
      SDL_PumpEvents();
    }
  } else {
    // In the surface's pixels, which are points where SDL makes the surface in points.
    SurfaceSize(Size.Width, Size.Height);
  }
  if (Size == WindowSize) return;
  WindowSize = Size;
  RedrawPending = true;
}

void SdlHost::RedrawAll() {
  if (!WindowShown) return;
  TakeSurface();
  RedrawPending = false;
  if (Surface == nullptr) return;
  RefreshDisplayTable(Table, Surface);
  DrawWholeFrame(Surface, Table, Layout);
  if (PointerShown == PointerMode::DrawnArrow) {
    // The whole picture covered the arrow wherever it was; it goes out with the picture.
    Drawn = {};
    Updated.clear();
    DrawArrow();
  }
  SDL_UpdateWindowSurface(Window);
  // What was drawn since the last present stays due to be presented, although the whole picture
  // is out: whether a frame waits decides what the program reads next (the clock, before a
  // present), and a replay of the run must find it waiting as the run did. That present sends
  // nothing unless something was drawn after this.
  WholeSentAt = FrameChangeCount();
  SyncCursor();
}

void SdlHost::Present() {
  std::vector<PixelRect> Rects = TakeChangedRects();
  if (WholeSentAt == FrameChangeCount()) Rects.clear();
  if (!WindowShown) return;
  // Whoever changed the window's size (a window manager, a refused full screen, the player), the
  // frame goes out laid out for the size it has now.
  MeasureWindow();
  TakeSurface();
  if (Surface == nullptr) return;
  if (RefreshDisplayTable(Table, Surface)) RedrawPending = true;
  if (RedrawPending) {
    RedrawAll();
  } else {
    DrawFrameRects(Surface, Table, Layout, Rects, Updated);
    if (PointerShown == PointerMode::DrawnArrow) DrawArrow();
    if (!Updated.empty()) {
      SDL_UpdateWindowSurfaceRects(Window, Updated.data(), static_cast<int>(Updated.size()));
    }
  }
  SyncCursor();
}

void SdlHost::SyncCursor() {
  if (PointerShown == PointerMode::DrawnArrow) {
    // Pointer motion changes no pixel of the framebuffer, so nothing else would send the arrow's
    // two small rectangles out.
    if (!WindowShown) return;
    TakeSurface();
    if (Surface == nullptr) return;
    if (RedrawPending) {
      RedrawAll();  // which draws the arrow with the picture
      return;
    }
    Updated.clear();
    DrawArrow();
    if (!Updated.empty()) {
      SDL_UpdateWindowSurfaceRects(Window, Updated.data(), static_cast<int>(Updated.size()));
    }
    return;
  }
  // The arrow follows the scale; made only after a frame is out, it never delays one.
  MakeArrow(Layout.Scale);
  const int Shown = MouseDriver().Visible() ? 1 : 0;
  if (Shown == CursorShown) return;
  CursorShown = Shown;
  SDL_ShowCursor(Shown != 0 ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::DrawArrow() {
  MakeArrow(Layout.Scale);
  const MouseDriverState& Mouse = MouseDriver();
  PresentArrow(Surface, Table, Layout, ArrowImage, Mouse.Visible(), Mouse.X, Mouse.Y, Drawn,
               Updated);
}

void SdlHost::MakeArrow(int Scale) {
  if (Scale == ArrowScale && ArrowImage != nullptr) return;
  SDL_Surface* Image = MakeArrowImage(Scale);
  if (Image == nullptr) return;
  // A video driver without cursors of its own (SDL's dummy driver) makes none; the image is kept
  // all the same, so that it is not made again at every present.
  if (PointerShown == PointerMode::HostCursor) {
    if (SDL_Cursor* Made = SDL_CreateColorCursor(Image, 0, 0)) {
      SDL_SetCursor(Made);
      if (Arrow != nullptr) SDL_FreeCursor(Arrow);
      Arrow = Made;
    }
  }
  if (ArrowImage != nullptr) SDL_FreeSurface(ArrowImage);
  ArrowImage = Image;
  ArrowScale = Scale;
}

void SdlHost::PostPointer() {
  // A replay's pointer is the replay's alone.
  if (!Pointer || Watching) return;
  int WindowWidth = 0;
  int WindowHeight = 0;
  int PixelWidth = 0;
  int PixelHeight = 0;
  SDL_GetWindowSize(Window, &WindowWidth, &WindowHeight);
  SurfaceSize(PixelWidth, PixelHeight);
  if (WindowWidth <= 0 || WindowHeight <= 0) return;
  // Window coordinates to pixels, which differ on a high-density display.
  const GamePoint At = TargetToGame(Layout, Pointer->X * PixelWidth / WindowWidth,
                                    Pointer->Y * PixelHeight / WindowHeight);
  PostMouseMotion(At.X, At.Y);
}

void SdlHost::TakePointer() {
  WindowPoint Now;
  SDL_GetMouseState(&Now.X, &Now.Y);
  if (!MotionSeen && Now.X == Seen.X && Now.Y == Seen.Y) return;
  MotionSeen = false;
  Seen = Now;
  Pointer = Now;
  PostPointer();
}

void SdlHost::WarpPointer(int X, int Y) {
  // The game has put its pointer elsewhere: the host's last motion no longer tells where it is.
  Pointer.reset();
  // The drawn arrow goes to the mouse driver's new place when the host next pumps or presents.
  if (Window == nullptr || PointerShown == PointerMode::DrawnArrow) return;
  // The real pointer is the user's while another window has the focus.
  if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS) == 0) return;
  if (SizeUnknown) TakeSurface();
  const GamePoint At = GameToTarget(Layout, X, Y);
  int WindowWidth = 0;
  int WindowHeight = 0;
  int PixelWidth = 0;
  int PixelHeight = 0;
  SDL_GetWindowSize(Window, &WindowWidth, &WindowHeight);
  SurfaceSize(PixelWidth, PixelHeight);
  if (PixelWidth <= 0 || PixelHeight <= 0) return;
  // Pixels to window coordinates, which differ on a high-density display.
  SDL_WarpMouseInWindow(Window, At.X * WindowWidth / PixelWidth, At.Y * WindowHeight / PixelHeight);
}

bool SdlHost::FullScreen() const {
  return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::ToggleFullScreen() {
  FullScreenWanted = !(FullScreenDue ? FullScreenWanted : FullScreen());
  FullScreenDue = true;
}

void SdlHost::ApplyFullScreen() {
  FullScreenDue = false;
  if (FullScreenWanted == FullScreen()) return;
  if (FullScreenWanted) {
    // The size to come back to, as SDL counts it, once SDL knows the window's true one.
    MeasureWindow();
    SDL_GetWindowSize(Window, &Windowed.Width, &Windowed.Height);
  }
  SDL_SetWindowFullscreen(Window, FullScreenWanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Where the window manager takes the full-screen state away but not the screen's size (icewm
  // under SDL 3, whose window keeps the size it saw in full screen; under SDL 2 it comes back),
  // the window asks for its old size itself.
  if (!FullScreenWanted && Windowed.Width > 0) {
    SDL_SetWindowSize(Window, Windowed.Width, Windowed.Height);
  }
  // The size SDL reports now is the one it asked for; the layout waits for the true one.
  SizeUnknown = true;
  RedrawPending = true;
}

void SdlHost::ApplyKey(const SDL_KeyboardEvent& Key) {
  // The text a key types comes right behind its key in the queue: the video drivers read both
  // from the display server's one key event and queue them together. SDL does not promise it,
  // though: an input method may send its text later, behind other keys. A key whose text has not
  // come yet is read as one that types nothing: with Alt or AltGr it gives its Alt code, on the
  // keypad its cursor key, and the late text goes in after it as a text of its own.
  SDL_Event Next;
  std::optional<std::string_view> TextBehind;
  if (SDL_PeepEvents(&Next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      Next.type == SDL_TEXTINPUT) {
    TextBehind = Next.text.text;
  }
  const SdlKeyAction Action = ActionOfKey(Key, TextBehind);
  if (Action.ToggleFullScreen) ToggleFullScreen();
  if (Action.DropText) SDL_PeepEvents(&Next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  PostPcKeyCodes(Action.Codes);
}

bool SdlHost::ApplyEvent(const SDL_Event& Event) {
  switch (Event.type) {
    case SDL_QUIT:
      throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (Event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{0};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          // Measured once, when the next motion or the redraw needs it.
          SizeUnknown = true;
          RedrawPending = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A Wayland frame drawn by the program itself (libdecor's) shows its new state, lit or
          // dimmed, only with the window's next picture.
          RedrawPending = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_MOUSEMOTION:
      // Only a sign that the pointer moved (see KeepMotion): where to is read when the pump ends.
      MotionQueued = false;
      MotionSeen = true;
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The press is read where the pointer was when it happened.
      Pointer = WindowPoint{Event.button.x, Event.button.y};
      PostPointer();
      int Bit = 0;
      if (Event.button.button == SDL_BUTTON_LEFT) Bit = 1;
      if (Event.button.button == SDL_BUTTON_RIGHT) Bit = 2;
      if (Event.button.button == SDL_BUTTON_MIDDLE) Bit = 4;
      const int Before = Buttons;
      Buttons = Event.type == SDL_MOUSEBUTTONDOWN ? (Buttons | Bit) : (Buttons & ~Bit);
      PostMouseButtons(Buttons);
      return Buttons != Before;
    }
    case SDL_KEYDOWN:
      ApplyKey(Event.key);
      return false;
    case SDL_TEXTINPUT:
      for (const char Byte : TextToCodePage(Event.text.text)) {
        PostKey(static_cast<unsigned char>(Byte), false);
      }
      return false;
    default:
      return false;
  }
}

void SdlHost::Pump(bool Wait) {
  SDL_Event Event;
  bool Stop = false;
  if (Wait) {
    SyncCursor();
    if (RedrawPending) RedrawAll();
    if (Events->WaitForEvent(Event)) Stop = ApplyEvent(Event);
  } else {
    Events->PollIfDue();
  }
  while (!Stop && SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    Stop = ApplyEvent(Event);
  }
  // Behind a button change the motion that followed it waits for the next pump.
  if (!Stop) TakePointer();
  if (FullScreenDue) ApplyFullScreen();
  // A burst of resize and expose events costs one redraw.
  if (RedrawPending) RedrawAll();
  // The drawn arrow follows motion and MouseMoveTo at once; the host's cursor needs no frame.
  if (PointerShown == PointerMode::DrawnArrow) SyncCursor();
}

PlaybackKey SdlHost::ApplyPlaybackEvent(const SDL_Event& Event) {
  switch (Event.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
      // The window's own events as in a pump: a close ends the watching.
      ApplyEvent(Event);
      return PlaybackKey::None;
    case SDL_MOUSEMOTION:
      MotionQueued = false;
      return PlaybackKey::None;
    case SDL_KEYDOWN: {
      const SDL_Keycode Sym = Event.key.keysym.sym;
      const bool Shift = (Event.key.keysym.mod & KMOD_SHIFT) != 0;
      PlaybackKey Key = PlaybackKey::None;
      if (Sym == SDLK_SPACE) Key = PlaybackKey::PauseOrResume;
      if (Sym == SDLK_RIGHT) Key = PlaybackKey::Step;
      if (Sym == SDLK_ESCAPE) Key = PlaybackKey::End;
      if (Sym == SDLK_PLUS || Sym == SDLK_KP_PLUS || (Sym == SDLK_EQUALS && Shift)) {
        Key = PlaybackKey::Faster;
      }
      if (Sym == SDLK_MINUS || Sym == SDLK_KP_MINUS) Key = PlaybackKey::Slower;
      SDL_Event Next;
      const bool TextBehind =
          SDL_PeepEvents(&Next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          Next.type == SDL_TEXTINPUT;
      if (Key == PlaybackKey::Faster || Key == PlaybackKey::Slower) {
        // The key's own + or - behind it is the same press.
        if (TextBehind) SDL_PeepEvents(&Next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        return Key;
      }
      if (Key != PlaybackKey::None) return Key;
      const std::optional<std::string_view> Text =
          TextBehind ? std::optional<std::string_view>(Next.text.text) : std::nullopt;
      if (ActionOfKey(Event.key, Text).ToggleFullScreen) ToggleFullScreen();
      return PlaybackKey::None;
    }
    case SDL_TEXTINPUT: {
      // Where + and - lie elsewhere on the keyboard (Shift+3 and the key beside the right Shift on
      // a Hungarian one), their text tells them.
      const std::string_view Text = Event.text.text;
      if (Text == "+") return PlaybackKey::Faster;
      if (Text == "-") return PlaybackKey::Slower;
      return PlaybackKey::None;
    }
    default:
      return PlaybackKey::None;
  }
}

PlaybackKey SdlHost::WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) {
  const std::uint64_t Deadline = TimeoutMs ? SDL_GetTicks64() + *TimeoutMs : 0;
  for (;;) {
    SyncCursor();
    if (RedrawPending) RedrawAll();
    SDL_Event Event;
    PlaybackKey Key = PlaybackKey::None;
    bool Got = false;
    if (!TimeoutMs) {
      Got = Events->WaitForEvent(Event);
    } else {
      const std::uint64_t Now = SDL_GetTicks64();
      if (Now < Deadline) {
        Got = Events->WaitForEvent(Event, static_cast<std::uint32_t>(Deadline - Now));
      } else {
        Events->PollIfDue();
      }
    }
    if (Got) Key = ApplyPlaybackEvent(Event);
    while (Key == PlaybackKey::None &&
           SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      Key = ApplyPlaybackEvent(Event);
    }
    if (FullScreenDue) ApplyFullScreen();
    if (RedrawPending) RedrawAll();
    if (Key != PlaybackKey::None) return Key;
    if (TimeoutMs && SDL_GetTicks64() >= Deadline) return PlaybackKey::None;
  }
}

void SdlHost::ShowPlaybackState(const PlaybackState& State) {
  std::string Wanted = "VORDELIMUS - replay ";
  if (State.Ended) {
    Wanted += "ended";
  } else {
    Wanted += SpeedName(State.Speed);
    if (State.Paused) Wanted += ", paused";
  }
  if (Wanted == Title || Window == nullptr) return;
  Title = Wanted;
  SDL_SetWindowTitle(Window, Title.c_str());
}

void SetWindowIcon(IconBitmap Picture) {
  Icon = std::move(Picture);
}
