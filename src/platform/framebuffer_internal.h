// The graphics library's own hold on the screen: the writable pixels and the switches that only
// graph.cpp flips. The hosts read the screen through framebuffer.h and never include this.
#pragma once

#include <array>
#include <cstdint>

#include "platform/framebuffer.h"

std::array<std::uint8_t, ScreenWidth * ScreenHeight>& WritableFramePixels();
void SetFrameBackground(int Entry);
void SetGraphicsActive(bool On);
// Forgets every pending changed rectangle (a fresh start of graphics mode).
void ClearChangedRects();
