// One read of a key with its extended flag: keys without a character come as their scan code.
#pragma once

#include <cstdint>

char ReadKeyExt(std::uint8_t& Extended);
