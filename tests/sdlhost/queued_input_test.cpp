// Thinning a storm of waiting input: which motions and size changes a later one makes stale, and
// which key presses the key buffer could never take.
#include "platform/sdl/queued_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using K = QueuedKind;

TEST(QueuedInput, OnlyTheLastMotionOfARunAndTheLastSizeStay) {
  struct Case {
    const char* Name;
    std::vector<QueuedKind> Queue;
    std::vector<bool> Keep;
  };
  const Case Cases[] = {
      {"a run of motions", {K::Motion, K::Motion, K::Motion}, {false, false, true}},
      // A press is read where the pointer was: the motion before it stays.
      {"a button between",
       {K::Motion, K::Motion, K::Button, K::Motion, K::Motion},
       {false, true, true, false, true}},
      {"a crossing between", {K::Motion, K::Crossing, K::Motion}, {true, true, true}},
      // Keys and the rest change nothing about where the pointer is.
      {"other events between",
       {K::Motion, K::Other, K::Motion, K::Other},
       {false, true, true, true}},
      {"sizes", {K::Resize, K::Motion, K::Resize, K::Resize}, {false, true, false, true}},
      {"nothing", {}, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(StillCurrent(C.Queue), C.Keep);
  }
}

TEST(QueuedInput, PressesBeyondTheBufferGoWithTheirReleases) {
  KeyBudget Budget(3);
  // Three presses fit; the fourth and fifth go, and so do their releases.
  EXPECT_TRUE(Budget.Press(10, true));
  EXPECT_TRUE(Budget.Press(11, true));
  EXPECT_TRUE(Budget.Release(10));
  EXPECT_TRUE(Budget.Press(12, true));
  EXPECT_FALSE(Budget.Press(13, true));
  EXPECT_FALSE(Budget.Press(10, true));
  // Keys that take no slot always pass: Shift, Alt+Enter.
  EXPECT_TRUE(Budget.Press(50, false));
  EXPECT_FALSE(Budget.Release(13));
  EXPECT_FALSE(Budget.Release(10));
  // Released before the budget knew of the press, or with its press kept: the release stays, so
  // that no key is left held down.
  EXPECT_TRUE(Budget.Release(11));
  EXPECT_TRUE(Budget.Release(99));
  // A new batch has room again, and a press kept there clears the earlier drop of its key.
  Budget.NewBatch();
  EXPECT_TRUE(Budget.Press(13, true));
  EXPECT_TRUE(Budget.Release(13));
}

}  // namespace
