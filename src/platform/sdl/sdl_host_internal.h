// The SDL host itself, for start-up (sdl_start.cpp) to make and close around the program: its
// window, the surface the picture is scaled into, the pointer and full screen, and the events fed
// into the key buffer and the mouse driver. Only code under platform/sdl includes this header:
// main.cpp sees only sdl_host.h.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/paced_playback.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/frame_scaling.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/x11_window.h"

class SdlHost final : public Host, public PlaybackScreen {
 public:
  // Watching, the host shows a replayed run: its own pointer, buttons and keys go to nobody but
  // the player (WaitForPlaybackKey), and the mouse driver's pointer is the replay's.
  explicit SdlHost(PointerMode Mode, bool Watch = false) : PointerShown(Mode), Watching(Watch) {}
  // Makes the window, hidden until graphics mode starts, and starts taking SDL's events; false
  // when SDL makes no window.
  bool Open();
  void Close();

  void Pump(bool Wait) override;
  void Present() override;
  std::uint64_t Milliseconds() override { return SDL_GetTicks64(); }
  std::uint32_t TimeOfDayCentiseconds() override;
  void WarpPointer(int X, int Y) override;
  void GraphicsModeChanged(bool On) override;

  // PlaybackScreen
  PlaybackKey WaitForPlaybackKey(std::optional<std::uint64_t> TimeoutMs) override;
  void ShowPlaybackState(const PlaybackState& State) override;
  std::uint64_t RealMilliseconds() override { return SDL_GetTicks64(); }

 private:
  // One event while watching: the window's as in a pump, a playback key's meaning, the rest
  // nothing.
  PlaybackKey ApplyPlaybackEvent(const SDL_Event& Event);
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
  // The wait for events: X11's when the window is bound to it, else SDL's own.
  SdlEventWait SdlWait;
  EventWait* Events = &SdlWait;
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
  // The frame's change count when the whole picture last went out (see FrameChangeCount).
  std::optional<std::uint64_t> WholeSentAt;
  bool WindowShown = false;
  bool FullScreenWanted = false;
  bool FullScreenDue = false;
  // The window's size when full screen was last asked for.
  PixelSize Windowed;
  const PointerMode PointerShown;
  const bool Watching;
  std::string Title = "VORDELIMUS";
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
};
