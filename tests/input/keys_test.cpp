// ReadKeyExt over the console's key buffer: keys without a character come as their scan code
// with the extended flag, plain keys as their byte.
#include "input/keys.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/console.h"
#include "platform/host.h"

namespace {

TEST(ReadKeyExtTest, FoldsTheConsolesTwoStepKeysIntoOneRead) {
  UseHost(nullptr);
  ClearKeyBuffer();
  struct Case {
    const char* Name;
    unsigned char Posted;
    bool PostedExtended;
    char Code;
    std::uint8_t Extended;
  };
  const Case Cases[] = {
      {"Up arrow", ScanCode::Up, true, 'H', 1},
      {"typed H", 'H', false, 'H', 0},
      {"Down arrow", ScanCode::Down, true, 'P', 1},
      {"Del", ScanCode::Del, true, 'S', 1},
      {"Enter", 13, false, 13, 0},
      {"F10", ScanCode::F10, true, 'D', 1},
      {"Esc", 27, false, 27, 0},
      {"backslash", '\\', false, '\\', 0},
      {"á (0xA0)", static_cast<unsigned char>(0xA0), false, static_cast<char>(0xA0), 0},
  };
  // All of them wait in the buffer at once, so the reads also show that the order holds and
  // that the second byte of one key never leaks into the next read.
  for (const Case& C : Cases) PostKey(C.Posted, C.PostedExtended);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::uint8_t Extended = 9;
    EXPECT_EQ(ReadKeyExt(Extended), C.Code);
    EXPECT_EQ(Extended, C.Extended);
  }
  EXPECT_EQ(KeysWaiting(), 0);
}

}  // namespace
