// The real host: one SDL2 window whose surface shows the 640 x 480 picture scaled by a whole
// number, the host's own cursor (or, where it cannot be warped, our arrow drawn over the picture)
// standing in for the mouse driver's pointer, and the keyboard and mouse fed into the key buffer
// and the driver. No GPU and no renderer: the window surface only.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/mousedriver.h"
#include "platform/pckeys.h"
#include "platform/runtime.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/video_start.h"
#include "platform/sdl/x11_window.h"
#include "platform/text_input.h"

namespace {

// The keys of the PC's table by SDL's name for them. The keys that type go by their place on the
// keyboard, as the PC's codes for them with Ctrl and Alt do (Alt+D is the key in D's place on any
// layout); the others by their meaning, so that a key the desktop made Esc acts as Esc.
struct NamedKey {
  SDL_Keycode Key;
  PcKey Pc;
};
constexpr NamedKey NamedKeys[] = {
    {SDLK_RETURN, PcKey::Enter},
    {SDLK_KP_ENTER, PcKey::KeypadEnter},
    {SDLK_ESCAPE, PcKey::Esc},
    {SDLK_TAB, PcKey::Tab},
    {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_UP, PcKey::Up},
    {SDLK_DOWN, PcKey::Down},
    {SDLK_LEFT, PcKey::Left},
    {SDLK_RIGHT, PcKey::Right},
    {SDLK_HOME, PcKey::Home},
    {SDLK_END, PcKey::End},
    {SDLK_PAGEUP, PcKey::PgUp},
    {SDLK_PAGEDOWN, PcKey::PgDn},
    {SDLK_INSERT, PcKey::Ins},
    {SDLK_DELETE, PcKey::Del},
    {SDLK_F1, PcKey::F1},
    {SDLK_F2, PcKey::F2},
    {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},
    {SDLK_F5, PcKey::F5},
    {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},
    {SDLK_F8, PcKey::F8},
    {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},
    {SDLK_F11, PcKey::F11},
    {SDLK_F12, PcKey::F12},
};
struct PlacedKey {
  SDL_Scancode Scan;
  PcKey Pc;
};
constexpr PlacedKey PlacedKeys[] = {
    {SDL_SCANCODE_MINUS, PcKey::Minus},
    {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    {SDL_SCANCODE_COMMA, PcKey::Comma},
    {SDL_SCANCODE_PERIOD, PcKey::Period},
    {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_SPACE, PcKey::Space},
};
// Without Num Lock the keypad's digits are the cursor keys, as on the PC.
constexpr NamedKey KeypadKeys[] = {
    {SDLK_KP_8, PcKey::Up},       {SDLK_KP_2, PcKey::Down}, {SDLK_KP_4, PcKey::Left},
    {SDLK_KP_6, PcKey::Right},    {SDLK_KP_7, PcKey::Home}, {SDLK_KP_1, PcKey::End},
    {SDLK_KP_9, PcKey::PgUp},     {SDLK_KP_3, PcKey::PgDn}, {SDLK_KP_0, PcKey::Ins},
    {SDLK_KP_PERIOD, PcKey::Del},
};

std::optional<PcKey> PcKeyOf(const SDL_Keysym& Sym) {
  for (const NamedKey& Entry : NamedKeys) {
    if (Entry.Key == Sym.sym) return Entry.Pc;
  }
  // SDL numbers the letters and the digits 1 to 0 in a row each, as PcKey does.
  static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A ==
                static_cast<int>(PcKey::Z) - static_cast<int>(PcKey::A));
  static_assert(SDL_SCANCODE_0 - SDL_SCANCODE_1 ==
                static_cast<int>(PcKey::Digit0) - static_cast<int>(PcKey::Digit1));
  if (Sym.scancode >= SDL_SCANCODE_A && Sym.scancode <= SDL_SCANCODE_Z) {
    return static_cast<PcKey>(static_cast<int>(PcKey::A) + (Sym.scancode - SDL_SCANCODE_A));
  }
  if (Sym.scancode >= SDL_SCANCODE_1 && Sym.scancode <= SDL_SCANCODE_0) {
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit1) + (Sym.scancode - SDL_SCANCODE_1));
  }
  for (const PlacedKey& Entry : PlacedKeys) {
    if (Entry.Scan == Sym.scancode) return Entry.Pc;
  }
  return std::nullopt;
}

std::optional<PcKey> KeypadCursorKeyOf(const SDL_Keysym& Sym) {
  for (const NamedKey& Entry : KeypadKeys) {
    if (Entry.Key == Sym.sym) return Entry.Pc;
  }
  return std::nullopt;
}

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

class SdlHost final : public Host {
 public:
  explicit SdlHost(PointerMode Mode) : PointerShown(Mode) {}
  bool Open();
  void Close();

  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override { return SDL_GetTicks64(); }
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int X, int Y) override;
  void GraphicsModeChanged(bool On) override;

 private:
  // Feeds one event into the key buffer, the mouse driver or the window's state. True when the
  // event changed the buttons: the pump then stops, so that the motion behind a press waits for
  // the next pump and the program reads the press where the pointer was. (A press released before
  // the program reads it is kept by the mouse driver.)
  bool ApplyEvent(const SDL_Event& Event);
  void ApplyKey(const SDL_KeyboardEvent& Key);
  // Takes the surface as it is now, for the window's size (measured first when it may have
  // moved), and lays the picture out for the part of the window it covers; when its size, format
  // or layout moved, the picture is due to be drawn whole, and the pointer is read again through
  // the new layout.
  void TakeSurface();
  // The window's size as the display has it now: the X server's word under X11, where SDL may
  // believe a size the window never got or has left, and is then told the true one before it
  // makes its next surface.
  void MeasureWindow();
  void RedrawAll();
  // Device pixels to a window coordinate (a point): 2 on a Wayland output of scale 2, else 1.
  int PixelsPerPoint() const;
  // The window's size in the surface's pixels, as SDL has it.
  void SurfaceSize(int& Width, int& Height) const;
  // Shows the pointer as the mouse driver has it now: the host's cursor shown or hidden, or the
  // drawn arrow brought to the pointer's place and sent out.
  void SyncCursor();
  // Posts the host pointer's last place to the mouse driver, through the layout as it is now.
  void PostPointer();
  // Takes the place where SDL has the pointer now, when it moved since the last look.
  void TakePointer();
  // Brings the drawn arrow on the surface to the pointer, adding what it touched to Updated.
  void DrawArrow();
  void MakeArrow(int Scale);
  // Alt+Enter asks for the other state; the pump carries out only the last wish of its batch
  // (ApplyFullScreen), since a change of state can keep SDL waiting for the window manager for a
  // tenth of a second.
  void ToggleFullScreen();
  void ApplyFullScreen();
  bool FullScreen() const;

  SDL_Window* Window = nullptr;
  X11Window X11;
  SDL_Surface* Surface = nullptr;
  int SurfaceWidth = 0;
  int SurfaceHeight = 0;
  std::uint32_t SurfaceFormat = SDL_PIXELFORMAT_UNKNOWN;
  // The one size the surface, the layout and the pointer's mapping all follow: the window's, as
  // last measured, and whether a window event or a change of state since may have moved it.
  PixelSize WindowSize;
  // Device pixels to a pixel of the surface: where SDL makes the surface in points on a
  // high-density output (see SurfaceInPoints) it stretches it by the output's scale, block by
  // block, and the picture is laid out in points.
  int SurfaceDensity = 1;
  bool SizeUnknown = true;
  // The true size SDL was last told, once for each: a size it will not take is not pressed on it.
  PixelSize ToldSdl;
  // The part of the window the surface covers, which the picture is laid out for, and that
  // layout: the pointer is read through it, so that it points at what the picture shows.
  PixelSize LaidOutFor;
  PictureLayout Layout;
  DisplayTable Table;
  std::vector<SDL_Rect> Updated;
  bool RedrawPending = false;
  bool WindowShown = false;
  bool FullScreenWanted = false;
  bool FullScreenDue = false;
  // The window's size when full screen was last asked for.
  PixelSize Windowed;
  const PointerMode PointerShown;
  SDL_Surface* ArrowImage = nullptr;
  SDL_Cursor* Arrow = nullptr;
  int ArrowScale = 0;
  DrawnArrow Drawn;
  int CursorShown = -1;
  // Where the host's pointer last moved over the window, in window coordinates; forgotten when the
  // game moves its pointer itself.
  struct WindowPoint {
    int X = 0;
    int Y = 0;
  };
  std::optional<WindowPoint> Pointer;
  // SDL's pointer place at the last look, and whether a motion event came since.
  WindowPoint Seen;
  bool MotionSeen = false;
  int Buttons = 0;
  std::uint64_t LastPumpMs = ~std::uint64_t{0};
};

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
  // The pointer stays where the mouse driver's reset puts it until the host's pointer moves.
  SDL_GetMouseState(&Seen.X, &Seen.Y);
  SDL_StartTextInput();
  // The arrow drawn over the picture stands in for the host's cursor, which stays hidden.
  if (PointerShown == PointerMode::DrawnArrow) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void SdlHost::Close() {
  if (Arrow != nullptr) SDL_FreeCursor(Arrow);
  Arrow = nullptr;
  if (ArrowImage != nullptr) SDL_FreeSurface(ArrowImage);
  ArrowImage = nullptr;
  X11.Unbind();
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
  // The whole picture is out, so what was drawn before it needs no present of its own.
  TakeChangedRects();
  SyncCursor();
}

void SdlHost::Present() {
  const std::vector<PixelRect> Rects = TakeChangedRects();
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
  if (!Pointer) return;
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
  const SDL_Keysym& Sym = Key.keysym;
  // Alt+Enter and F11 (alone: with Shift, Ctrl or Alt it is the game's key) toggle full screen,
  // once however long they are held, and give the game nothing.
  const bool AltEnter = Sym.scancode == SDL_SCANCODE_RETURN && (Sym.mod & KMOD_ALT) != 0;
  const bool F11 = Sym.sym == SDLK_F11 && (Sym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0;
  if (AltEnter || F11) {
    if (Key.repeat == 0) ToggleFullScreen();
    return;
  }
  const std::optional<PcKey> Keypad = KeypadCursorKeyOf(Sym);
  const std::optional<PcKey> Pc = Keypad ? Keypad : PcKeyOf(Sym);
  // A key the PC's table does not know gives nothing of its own; what it types comes as text.
  if (!Pc) return;
  // The text a key types comes right behind its key in the queue.
  SDL_Event Next;
  const bool TextBehind =
      SDL_PeepEvents(&Next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      Next.type == SDL_TEXTINPUT;
  // AltGr is the right Alt (SDL shows it as that, or as the mode key): where the layout types a
  // character with it, as the Hungarian one types the backslash with AltGr+Q, that character is
  // the key and goes in as text, Ctrl or not (AltGr is Ctrl and right Alt on some desktops). A
  // right Alt that types nothing, or only the key's own letter as some desktops do with any Alt,
  // is an Alt. (With Shift we know only a letter's own capital, so a right Alt and Shift on a
  // digit counts as AltGr typing the digit's shifted character.)
  if ((Sym.mod & (KMOD_RALT | KMOD_MODE)) != 0 && (Sym.mod & KMOD_LALT) == 0 && TextBehind &&
      !TypesOwnCharacter(static_cast<char32_t>(Sym.sym), Next.text.text)) {
    return;
  }
  const PcModifiers Mods{(Sym.mod & KMOD_SHIFT) != 0, (Sym.mod & KMOD_CTRL) != 0,
                         (Sym.mod & (KMOD_LALT | KMOD_RALT)) != 0};
  PcKeyCodes Codes;
  if (Keypad && Mods.Alt) {
    // Alt and the keypad's digits type a character by its decimal code on the PC, which we do
    // not: nothing, as nothing comes on the PC until Alt is let go.
    Codes = PcKeyCodes{};
  } else if (Keypad && !Mods.Ctrl && TextBehind) {
    // With Num Lock on the keypad gives its digit as text. Asking the queue beats trusting the
    // Num Lock state, which SDL learns late when it was toggled outside the window.
    return;
  } else {
    Codes = CodesOfPcKey(*Pc, Mods);
  }
  if (Codes.What == PcKeyCodes::Kind::Typed) return;
  // The key has given what the PC gives, or nothing as the PC does; the text some desktops type
  // along with Ctrl or Alt (Alt+D typing "d") must not follow it in. A key without them types
  // nothing, so a text behind it is another key's (an input method's, sent late).
  if (TextBehind && (Mods.Ctrl || Mods.Alt)) {
    SDL_PeepEvents(&Next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  }
  PostPcKeyCodes(Codes);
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
    X11.ThinQueuedInput();
    bool Got = false;
    if (X11.Bound()) {
      for (;;) {
        SDL_PumpEvents();
        X11.NewBatch();
        Got = SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
        if (Got) break;
        X11.ThinQueuedInput();
        X11.WaitForInput();
      }
    } else {
      Got = SDL_WaitEvent(&Event) != 0;
    }
    // The wait has just asked the display server; the polls right behind it need not.
    LastPumpMs = SDL_GetTicks64();
    if (Got) Stop = ApplyEvent(Event);
  } else {
    // The program polls in bursts; asking the display server more than once a millisecond only
    // costs system calls, and a poll that finds nothing soon blocks in SDL_WaitEvent, which asks
    // again before it sleeps.
    const std::uint64_t Now = SDL_GetTicks64();
    if (Now != LastPumpMs) {
      LastPumpMs = Now;
      X11.ThinQueuedInput();
      SDL_PumpEvents();
      X11.NewBatch();
    }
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

// SDL's video drivers that show nothing on any screen. SDL falls back to them when no display
// answers, and the program would then run on with nobody to see it.
bool ShowsNothing(const std::string& Driver) {
  return Driver == "offscreen" || Driver == "dummy" || Driver == "evdev";
}

// The video drivers SDL may try when nobody named one: every driver that shows a picture.
// Wayland's is left out when nothing names a compositor (neither WAYLAND_DISPLAY nor
// XDG_RUNTIME_DIR), where it cannot connect and its library would only add a line of its own on
// standard error. In a Wayland session (WAYLAND_DISPLAY set) it comes first, before X11 through
// XWayland: on an output of scale 2 the compositor stretches an X window with smoothing (107
// colours in the picture instead of its 8), while the window of its own is sharp at every scale
// (README.md, "Wayland").
std::string DisplayDrivers() {
  const auto Set = [](const char* Name) {
    const char* Value = SDL_getenv(Name);
    return Value != nullptr && *Value != '\0';
  };
  const bool WaylandSession = Set("WAYLAND_DISPLAY");
  const bool WaylandReachable = WaylandSession || Set("XDG_RUNTIME_DIR");
  std::string Drivers;
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string Name = SDL_GetVideoDriver(I);
    if (ShowsNothing(Name) || (Name == "wayland" && !WaylandReachable)) continue;
    if (Name == "wayland" && WaylandSession) {
      Drivers = Name + (Drivers.empty() ? "" : ",") + Drivers;
    } else {
      Drivers += (Drivers.empty() ? "" : ",") + Name;
    }
  }
  return Drivers;
}

// SIGTERM and SIGINT, which SDL turns into SDL_QUIT while it is up: the program then ends at its
// next input poll with exit code 0, never in the middle of writing toplist.dat. While SDL starts
// and after it has put the default handlers back, the two wait blocked, so that they end the
// program with 0 then too instead of killing it.
class QuitSignalsHeld {
 public:
  QuitSignalsHeld() {
    sigemptyset(&Quits);
    sigaddset(&Quits, SIGTERM);
    sigaddset(&Quits, SIGINT);
    sigprocmask(SIG_BLOCK, &Quits, &Before);
  }
  ~QuitSignalsHeld() {
    // One that came in the meantime has been answered: the program is ending anyway.
    const timespec Now{0, 0};
    while (sigtimedwait(&Quits, nullptr, &Now) > 0) {
    }
    sigprocmask(SIG_SETMASK, &Before, nullptr);
  }
  QuitSignalsHeld(const QuitSignalsHeld&) = delete;
  QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

  // Lets SDL's handlers have them; one that waited is delivered now.
  void Release() const {
    sigset_t Others = Before;
    sigdelset(&Others, SIGTERM);
    sigdelset(&Others, SIGINT);
    sigprocmask(SIG_SETMASK, &Others, nullptr);
  }
  void Hold() const { sigprocmask(SIG_BLOCK, &Quits, nullptr); }

 private:
  sigset_t Quits;
  sigset_t Before;
};

int RunWithSdlHostIn(int (*Program)(), std::optional<PointerMode> Mode) {
  const QuitSignalsHeld Signals;
  const X11QuietAboutWindowsGone Quiet;
  // Without this SDL probes a GL driver for an accelerated window surface: 100 ms of start-up,
  // 100 MB and 30 threads for a picture the processor scales in a millisecond. (Under Wayland,
  // which has no other surface, StartSdlVideo turns it back on.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A driver asked for by name (SDL_VIDEODRIVER) is SDL's business, the dummy driver of the tests
  // among them; otherwise only a display that shows the window will do.
  const char* Asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool DriverAsked = Asked != nullptr && *Asked != '\0';
  if (!DriverAsked) {
    const std::string Drivers = DisplayDrivers();
    // An empty hint would let SDL choose again, off-screen drivers and all.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, Drivers.empty() ? "none" : Drivers.c_str(),
                            SDL_HINT_OVERRIDE);
  }
  if (StartSdlVideo() != 0) {
    if (DriverAsked) {
      std::fprintf(stderr, "vordelimus: cannot open the display: %s\n", SDL_GetError());
    } else {
      std::fprintf(stderr,
                   "vordelimus: cannot open a display (%s): start it in an X or Wayland session, "
                   "or name SDL's video driver, e.g. SDL_VIDEODRIVER=kmsdrm on a console\n",
                   SDL_GetError());
    }
    return 1;
  }
  Signals.Release();
  // Decided once, from the video driver SDL opened: see PointerModeFor.
  const char* WaylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
  const bool WaylandSession = WaylandDisplay != nullptr && *WaylandDisplay != '\0';
  SdlHost TheHost(Mode ? *Mode : PointerModeFor(SDL_GetCurrentVideoDriver(), WaylandSession));
  if (!TheHost.Open()) {
    std::fprintf(stderr, "vordelimus: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  MotionQueued = false;
  SDL_SetEventFilter(KeepMotion, nullptr);
  UseHost(&TheHost);
  int Code = 0;
  try {
    Code = Program();
  } catch (const ProgramExit& Exit) {
    Code = Exit.Code;
  }
  Signals.Hold();
  SDL_SetEventFilter(nullptr, nullptr);
  UseHost(nullptr);
  TheHost.Close();
  SDL_Quit();
  return Code;
}

}  // namespace

PointerMode PointerModeFor(const char* VideoDriver, bool WaylandSession) {
  // A Wayland compositor lets no client move a visible pointer: SDL's "wayland" driver cannot
  // warp, and X11 clients under XWayland (WAYLAND_DISPLAY set) get their warps ignored. There the
  // keyboard steering would move the game's pointer away from the cursor the player sees, so the
  // arrow is drawn at the game's pointer instead. Elsewhere the host's cursor is warped and
  // pointer motion costs no frame.
  const std::string Driver = VideoDriver != nullptr ? VideoDriver : "";
  if (Driver == "wayland" || (Driver == "x11" && WaylandSession)) return PointerMode::DrawnArrow;
  return PointerMode::HostCursor;
}

void SetWindowIcon(IconBitmap Picture) {
  Icon = std::move(Picture);
}

int RunWithSdlHost(int (*Program)()) {
  return RunWithSdlHostIn(Program, std::nullopt);
}

int RunWithSdlHost(int (*Program)(), PointerMode Mode) {
  return RunWithSdlHostIn(Program, Mode);
}
