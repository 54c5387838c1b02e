// ReadKeyExt: one read of a key with its extended flag. The console delivers a key without a
// character as 0 and then its scan code; this folds the two into one result.
#include "input/keys.h"

#include <cstdint>

#include "platform/console.h"

char ReadKeyExt(std::uint8_t& Extended) {
  const char Code = ReadKey();
  Extended = 0;
  if (Code != 0) return Code;
  Extended = 1;
  return ReadKey();
}
