// The one tap on what the program reads from the platform (readings.h).
#include "platform/readings.h"

namespace {

ReadingsTap* Installed = nullptr;

}  // namespace

void SetReadingsTap(ReadingsTap* Tap) {
  Installed = Tap;
}

ReadingsTap* CurrentReadingsTap() {
  return Installed;
}
