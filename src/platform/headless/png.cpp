// SaveFramePng: the displayed picture as a 640 x 480 RGB PNG, for a person to look at when a
// check fails. A tiny encoder of our own: zlib "stored" blocks need no compressor.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/headless/headless_host.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const std::uint8_t* Data, std::size_t Size, std::uint32_t Crc = 0) {
  static const std::array<std::uint32_t, 256> Table = [] {
    std::array<std::uint32_t, 256> T{};
    for (std::uint32_t N = 0; N < 256; ++N) {
      std::uint32_t C = N;
      for (int K = 0; K < 8; ++K) C = (C & 1) != 0 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      T[N] = C;
    }
    return T;
  }();
  Crc = ~Crc;
  for (std::size_t I = 0; I < Size; ++I) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

std::uint32_t Adler32(const Bytes& Data) {
  std::uint32_t A = 1;
  std::uint32_t B = 0;
  for (const std::uint8_t Byte : Data) {
    A = (A + Byte) % 65521;
    B = (B + A) % 65521;
  }
  return (B << 16) | A;
}

void PutBigEndian(Bytes& Out, std::uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8)
    Out.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

void PutChunk(Bytes& Out, const char* Type, const Bytes& Data) {
  PutBigEndian(Out, static_cast<std::uint32_t>(Data.size()));
  Bytes Body(Type, Type + 4);
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), Body.begin(), Body.end());
  PutBigEndian(Out, Crc32(Body.data(), Body.size()));
}

// The zlib stream of Raw in stored blocks of at most 65535 bytes.
Bytes StoredZlib(const Bytes& Raw) {
  Bytes Out = {0x78, 0x01};
  std::size_t Pos = 0;
  do {
    const std::size_t Len = std::min<std::size_t>(65535, Raw.size() - Pos);
    const bool Last = Pos + Len == Raw.size();
    Out.push_back(Last ? 1 : 0);
    Out.push_back(static_cast<std::uint8_t>(Len & 0xFF));
    Out.push_back(static_cast<std::uint8_t>(Len >> 8));
    Out.push_back(static_cast<std::uint8_t>(~Len & 0xFF));
    Out.push_back(static_cast<std::uint8_t>((~Len >> 8) & 0xFF));
    Out.insert(Out.end(), Raw.begin() + static_cast<std::ptrdiff_t>(Pos),
               Raw.begin() + static_cast<std::ptrdiff_t>(Pos + Len));
    Pos += Len;
  } while (Pos < Raw.size());
  PutBigEndian(Out, Adler32(Raw));
  return Out;
}

}  // namespace

bool SaveFramePng(const std::string& Path) {
  const auto& Pixels = FramePixels();
  Bytes Raw;
  Raw.reserve(static_cast<std::size_t>(ScreenHeight) * (1 + 3 * ScreenWidth));
  for (int Y = 0; Y < ScreenHeight; ++Y) {
    Raw.push_back(0);  // filter type None
    for (int X = 0; X < ScreenWidth; ++X) {
      const std::uint32_t Rgb =
          DisplayColour(Pixels[static_cast<std::size_t>(Y * ScreenWidth + X)]);
      Raw.push_back(static_cast<std::uint8_t>(Rgb >> 16));
      Raw.push_back(static_cast<std::uint8_t>(Rgb >> 8));
      Raw.push_back(static_cast<std::uint8_t>(Rgb));
    }
  }
  Bytes Header;
  PutBigEndian(Header, ScreenWidth);
  PutBigEndian(Header, ScreenHeight);
  Header.insert(Header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace

  Bytes File = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(File, "IHDR", Header);
  PutChunk(File, "IDAT", StoredZlib(Raw));
  PutChunk(File, "IEND", {});

  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (!Out) return false;
  Out.write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
  return static_cast<bool>(Out.flush());
}
