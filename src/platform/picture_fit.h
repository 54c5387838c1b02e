// The whole-number fit by which every host lays out the 640 x 480 picture: the desktop's window
// (platform/sdl/frame_scaling.h) and the browser page, which asks the web host for it.
#pragma once

#include <algorithm>

#include "platform/framebuffer.h"

// The largest whole scale at which the picture fits Width x Height pixels, and never below 1.
constexpr int FittingScale(int Width, int Height) {
  return std::max(1, std::min(Width / ScreenWidth, Height / ScreenHeight));
}
