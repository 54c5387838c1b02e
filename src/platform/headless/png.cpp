// SaveFramePng: the displayed picture as a 640 x 480 RGB PNG, for a person to look at when a
// check fails.
#include "platform/png.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"

bool SaveFramePng(const std::string& Path) {
  const auto& Pixels = FramePixels();
  std::vector<std::uint8_t> Rgb;
  Rgb.reserve(Pixels.size() * 3);
  for (const std::uint8_t Value : Pixels) {
    const std::uint32_t Colour = DisplayColour(Value);
    Rgb.push_back(static_cast<std::uint8_t>(Colour >> 16));
    Rgb.push_back(static_cast<std::uint8_t>(Colour >> 8));
    Rgb.push_back(static_cast<std::uint8_t>(Colour));
  }
  return WriteFileBytes(Path, EncodeRgbPng(ScreenWidth, ScreenHeight, Rgb));
}
