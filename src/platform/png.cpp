// The PNG encoder: signature, IHDR, the palette chunks where there is a palette, one IDAT of
// unfiltered rows in zlib stored blocks, IEND.
#include "platform/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The CRC-32 that PNG uses, low bit first: the register starts as all ones and is inverted at the
// end, so no bytes at all give 0. The table is built once, at the first call.
std::uint32_t Crc32(const std::uint8_t* Data, std::size_t Size) {
  static const std::array<std::uint32_t, 256> Table = [] {
    std::array<std::uint32_t, 256> T{};
    for (std::uint32_t N = 0; N < 256; ++N) {
      std::uint32_t C = N;
      // One step per bit: when the bit shifted out is 1, the polynomial is folded in.
      for (int K = 0; K < 8; ++K) C = (C & 1) != 0 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      T[N] = C;
    }
    return T;
  }();
  std::uint32_t Crc = ~std::uint32_t{0};
  for (std::size_t I = 0; I < Size; ++I) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
  return ~Crc;
}

// The checksum that ends a zlib stream. Both sums are reduced at each byte, so they fit 16 bits
// and can be packed into one word. The single byte 97 makes A = 98 and B = 0 + 98, giving
// 0x00620062; empty data gives 1.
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

// The length counts Data alone, while the CRC covers the type and the data, hence the joined Body.
// Type must have at least four characters. An empty chunk still takes 12 bytes: length, type and
// CRC.
void PutChunk(Bytes& Out, const char* Type, const Bytes& Data) {
  PutBigEndian(Out, static_cast<std::uint32_t>(Data.size()));
  Bytes Body(Type, Type + 4);
  Body.insert(Body.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), Body.begin(), Body.end());
  PutBigEndian(Out, Crc32(Body.data(), Body.size()));
}

// The zlib stream of Raw in stored blocks of at most 65535 bytes.
Bytes StoredZlib(const Bytes& Raw) {
  // The two zlib header bytes: deflate with a 32 KB window, the second chosen so that 0x7801 is a
  // multiple of 31, as zlib demands.
  Bytes Out = {0x78, 0x01};
  std::size_t Pos = 0;
  // The body runs at least once, so empty input still gets the final block that a deflate stream
  // must have. 70000 bytes make a block of 65535 marked 0 and one of 4465 marked 1.
  do {
    const std::size_t Len = std::min<std::size_t>(65535, Raw.size() - Pos);
    const bool Last = Pos + Len == Raw.size();
    Out.push_back(Last ? 1 : 0);
    // The length goes low byte first, unlike PNG's own numbers, and is followed by its complement:
    // 5 is stored as 05 00 FA FF.
    Out.push_back(static_cast<std::uint8_t>(Len & 0xFF));
    Out.push_back(static_cast<std::uint8_t>(Len >> 8));
    Out.push_back(static_cast<std::uint8_t>(~Len & 0xFF));
    Out.push_back(static_cast<std::uint8_t>((~Len >> 8) & 0xFF));
    Out.insert(Out.end(), Raw.begin() + static_cast<std::ptrdiff_t>(Pos),
               Raw.begin() + static_cast<std::ptrdiff_t>(Pos + Len));
    Pos += Len;
  } while (Pos < Raw.size());
  // The checksum is over the raw bytes, without the block headers.
  PutBigEndian(Out, Adler32(Raw));
  return Out;
}

Bytes Header(int Width, int Height, std::uint8_t BitDepth, std::uint8_t ColourType) {
  Bytes Data;
  PutBigEndian(Data, static_cast<std::uint32_t>(Width));
  PutBigEndian(Data, static_cast<std::uint32_t>(Height));
  // Deflate, no filter, no interlace.
  Data.insert(Data.end(), {BitDepth, ColourType, 0, 0, 0});
  return Data;
}

Bytes Signature() {
  return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

}  // namespace

// Rgb must hold at least 3 x Width x Height bytes, as the rows are copied without a check. Each
// row grows by its filter byte: 640 x 480 gives 480 x 1921 = 922080 raw bytes.
std::vector<std::uint8_t> EncodeRgbPng(int Width, int Height, const Bytes& Rgb) {
  const auto RowBytes = static_cast<std::size_t>(3 * Width);
  Bytes Raw;
  Raw.reserve(static_cast<std::size_t>(Height) * (1 + RowBytes));
  for (int Y = 0; Y < Height; ++Y) {
    Raw.push_back(0);  // filter type None
    const auto Row =
        Rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(Y) * RowBytes);
    Raw.insert(Raw.end(), Row, Row + static_cast<std::ptrdiff_t>(RowBytes));
  }
  Bytes File = Signature();
  // 8 bits a sample, colour type 2: RGB without a palette.
  PutChunk(File, "IHDR", Header(Width, Height, 8, 2));
  PutChunk(File, "IDAT", StoredZlib(Raw));
  PutChunk(File, "IEND", {});
  return File;
}

std::vector<std::uint8_t> EncodePalettePng(int Width, int Height, const Bytes& Indices,
                                           int Transparent) {
  Bytes Raw;
  for (int Y = 0; Y < Height; ++Y) {
    Raw.push_back(0);  // filter type None
    // Two pixels a byte, the left one in the high half; an odd last pixel pads with 0.
    for (int X = 0; X < Width; X += 2) {
      const std::size_t At = static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) +
                             static_cast<std::size_t>(X);
      const std::uint8_t Left = Indices[At] & 15;
      // The test on X + 1 keeps an odd width from taking the next row's first pixel, or reading
      // past the end on the last row. A width of 5 gives 3 bytes.
      const std::uint8_t Right = X + 1 < Width ? Indices[At + 1] & 15 : 0;
      // Colours 3 and 10 become 0x3A.
      Raw.push_back(static_cast<std::uint8_t>(Left << 4 | Right));
    }
  }
  Bytes Colours;
  for (const std::uint32_t Rgb : Palette) {
    Colours.insert(Colours.end(),
                   {static_cast<std::uint8_t>(Rgb >> 16), static_cast<std::uint8_t>(Rgb >> 8),
                    static_cast<std::uint8_t>(Rgb)});
  }
  Bytes File = Signature();
  // Colour type 3 makes the pixels palette numbers. PNG wants PLTE before tRNS and both before
  // IDAT, so the order of the chunks below matters.
  PutChunk(File, "IHDR", Header(Width, Height, 4, 3));
  PutChunk(File, "PLTE", Colours);
  if (Transparent >= 0 && Transparent < 16) {
    // The alpha of the entries up to the transparent one; those after it stay opaque.
    Bytes Alpha(static_cast<std::size_t>(Transparent) + 1, 255);
    // For Transparent = 2 the chunk holds 255, 255, 0.
    Alpha.back() = 0;
    PutChunk(File, "tRNS", Alpha);
  }
  PutChunk(File, "IDAT", StoredZlib(Raw));
  PutChunk(File, "IEND", {});
  return File;
}

// Binary mode keeps bytes equal to a newline from being translated on Windows. A failed write can
// leave a partial file behind, as the old content is dropped on opening.
bool WriteFileBytes(const std::string& Path, const Bytes& File) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (!Out) return false;
  Out.write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
  // The flush comes before the test because a full disk may show only when the buffered bytes are
  // written out.
  return static_cast<bool>(Out.flush());
}
