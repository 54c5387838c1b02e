// One read of a key with its extended flag: keys without a character come as their scan code.
// Also the steering letters, which every menu takes as the left button and the board as moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

char ReadKeyExt(std::uint8_t& Extended);

// e up, x down, s left, d right, in both cases; a key's position here is 1 to 8.
inline constexpr std::string_view SteeringLetters = "exsdEXSD";

// 1 to 8 for a steering letter, 0 for any other key.
inline int SteeringPosition(char Key) {
  const std::size_t Found = SteeringLetters.find(Key);
  return Found == std::string_view::npos ? 0 : static_cast<int>(Found) + 1;
}
