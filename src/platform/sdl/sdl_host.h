// The real host: an SDL2 window showing the framebuffer scaled by a whole number, the host's own
// cursor (or our arrow drawn over the picture) as the game's pointer, and the keyboard and mouse
// fed into the platform. No SDL header
// here, so that main.cpp stays free of it.
#pragma once

#include <cstdint>
#include <vector>

// run_mode.h, which the caller includes: the X11 headers that the window's tests include before
// this one define None, a name of the playback keys.
struct RunRequest;

// Opens SDL and the window, installs the host, runs Program until it returns or ends the program
// (ProgramExit, a closed window), closes SDL and returns the exit code.
int RunWithSdlHost(int (*Program)());
// The same, the run as Request asks (run_mode.h): played and recorded in memory, recorded to a
// file, or a replay watched in the window.
int RunWithSdlHost(int (*Program)(), const RunRequest& Request);

// How the host shows the mouse driver's pointer.
enum class PointerMode {
  // The host's cursor, made from our arrow and warped by MouseMoveTo: motion costs no frame.
  HostCursor,
  // The host's cursor hidden and our arrow drawn over the presented picture, for where the host
  // cannot warp its cursor: motion costs a present of the arrow's old and new places.
  DrawnArrow,
};

// The mode for SDL's video driver by that name; WaylandSession tells that a Wayland compositor
// runs the desktop (WAYLAND_DISPLAY is set).
PointerMode PointerModeFor(const char* VideoDriver, bool WaylandSession);

// As RunWithSdlHost, with the pointer shown as Mode says whatever the video driver: how the tests
// run either mode on SDL's dummy driver.
int RunWithSdlHost(int (*Program)(), PointerMode Mode);

// A picture for the desktop to show for the window, in its title bar and task switcher: Width x
// Height colour numbers of the standard palette (framebuffer.h), row by row; colour Clear lets
// the desktop show through.
struct IconBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Colours;
  int Clear = 0;
};

// The icon's square: the picture scaled by the largest whole number that fits, and centred.
inline constexpr int WindowIconSide = 64;

// The window's icon, given before RunWithSdlHost opens the window. Without one the desktop shows
// an icon of its own choosing.
void SetWindowIcon(IconBitmap Icon);
