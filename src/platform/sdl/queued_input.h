// Which of the input events arriving for the host are worth taking in, when they come far faster
// than anybody types or moves a mouse. A pointer motion is superseded by the next one, unless a
// button or a crossing of the window's edge comes between them (a press is read where the pointer
// was); a size change of the window by the next one; and a key press that would find the key
// buffer full is lost anyway, as it was on the PC, together with its release. What is left costs
// the host and SDL the same however long the storm was. Nothing here knows SDL or X, so the tests
// reach it without a display.
#pragma once

#include <unordered_set>
#include <vector>

enum class QueuedKind {
  Motion,
  Button,    // a press or a release
  Crossing,  // the pointer entered or left the window
  Resize,
  Other,
};

// One flag per event of Queue, oldest first: false for a motion or a size change that a later
// one of its kind makes stale.
std::vector<bool> StillCurrent(const std::vector<QueuedKind>& Queue);

// The key presses of one batch, the events the host hands to the key buffer together before the
// program reads a key again: the buffer can never take more than Slots of them, so the rest are
// dropped as they arrive, each with its release. A button event ends a batch early, since the
// host stops handing over there.
class KeyBudget {
 public:
  explicit KeyBudget(int BufferSlots) : Slots(BufferSlots) {}

  // A press of Key; TakesSlot unless it is a modifier, a dead key or a key held with Ctrl or Alt
  // (Alt+Enter, which the host takes for itself, among them). True to keep it.
  bool Press(unsigned Key, bool TakesSlot);
  // True to keep the release: false only when its press was dropped.
  bool Release(unsigned Key);
  // The host has handed over everything that came before: a new batch begins.
  void NewBatch() { Taken = 0; }

 private:
  int Slots;
  int Taken = 0;
  std::unordered_set<unsigned> Dropped;
};
