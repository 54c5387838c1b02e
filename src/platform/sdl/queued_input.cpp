// Thinning waiting input: later motions and sizes replace earlier ones, key presses beyond what
// the key buffer can take go, and their releases with them.
#include "platform/sdl/queued_input.h"

#include <cstddef>

std::vector<bool> StillCurrent(const std::vector<QueuedKind>& Queue) {
  std::vector<bool> Keep(Queue.size(), true);
  // From the newest back.
  bool LaterMotion = false;
  bool LaterResize = false;
  for (std::size_t I = Queue.size(); I-- > 0;) {
    switch (Queue[I]) {
      case QueuedKind::Motion:
        if (LaterMotion) Keep[I] = false;
        LaterMotion = true;
        break;
      case QueuedKind::Button:
      case QueuedKind::Crossing:
        LaterMotion = false;
        break;
      case QueuedKind::Resize:
        if (LaterResize) Keep[I] = false;
        LaterResize = true;
        break;
      case QueuedKind::Other:
        break;
    }
  }
  return Keep;
}

bool KeyBudget::Press(unsigned Key, bool TakesSlot) {
  if (!TakesSlot) return true;
  if (Taken < Slots) {
    ++Taken;
    Dropped.erase(Key);
    return true;
  }
  Dropped.insert(Key);
  return false;
}

bool KeyBudget::Release(unsigned Key) {
  // A release whose press was kept, or came before the budget knew of it, stays, so that nothing
  // is left held down.
  return Dropped.erase(Key) == 0;
}
