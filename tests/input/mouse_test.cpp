// The five mouse procedures on the emulated driver: the show/hide counter, positions, buttons,
// and the shared register record that keeps what a call does not set.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/mousedriver.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHost(nullptr);
    ResetMouseDriverState();
    MouseRegisters = Registers{};
  }
  void TearDown() override { UseHost(nullptr); }
};

TEST_F(MouseTest, ResetReportsADriverWithTwoButtonsAndCentresTheHiddenPointer) {
  MouseMoveTo(17, 400);
  MouseShow();
  std::uint8_t Present = 7;
  std::uint16_t ButtonCount = 7;
  MouseReset(Present, ButtonCount);
  EXPECT_EQ(Present, 1);
  EXPECT_EQ(ButtonCount, 2);
  EXPECT_FALSE(MouseDriver().Visible());
  std::int16_t Buttons = -1, X = -1, Y = -1;
  MouseRead(Buttons, X, Y);
  EXPECT_EQ(X, 320);
  EXPECT_EQ(Y, 240);
}

TEST_F(MouseTest, ShowAndHideFollowTheDriversCounter) {
  // Each sequence starts right after a reset: s = MouseShow, h = MouseHide.
  struct Case {
    std::string Calls;
    bool Visible;
  };
  const Case Cases[] = {
      {"", false},       // hidden after the reset until the first show
      {"s", true},       //
      {"shhs", false},   // hide twice, show once: still hidden
      {"ssh", false},    // a show on a visible pointer changes nothing, so one hide hides it
      {"ssssh", false},  //
      {"shs", true},     //
      {"hs", false},     // the reset's hide and this one need two shows
      {"hss", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("calls after reset: \"" + C.Calls + "\"");
    std::uint8_t Present = 0;
    std::uint16_t ButtonCount = 0;
    MouseReset(Present, ButtonCount);
    for (const char Call : C.Calls) {
      if (Call == 's') MouseShow();
      if (Call == 'h') MouseHide();
    }
    EXPECT_EQ(MouseDriver().Visible(), C.Visible);
  }
}

TEST_F(MouseTest, MoveToTakesEffectAtOnceAndIsClampedToTheScreen) {
  struct Case {
    std::int16_t ToX, ToY, X, Y;
  };
  const Case Cases[] = {
      {205, 40, 205, 40},   {40, 30, 40, 30},  {0, 0, 0, 0},
      {639, 479, 639, 479}, {-5, 900, 0, 479}, {700, -1, 639, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.ToX) + ", " + std::to_string(C.ToY));
    MouseMoveTo(C.ToX, C.ToY);
    std::int16_t Buttons = -1, X = -1, Y = -1;
    MouseRead(Buttons, X, Y);
    EXPECT_EQ(X, C.X);
    EXPECT_EQ(Y, C.Y);
    EXPECT_EQ(Buttons, 0);
  }
}

TEST_F(MouseTest, MoveToWarpsTheHostPointer) {
  HeadlessHost H;
  RunHeadless(H, [] {
    MouseMoveTo(205, 40);
    return 0;
  });
  EXPECT_EQ(H.LastWarpX(), 205);
  EXPECT_EQ(H.LastWarpY(), 40);
}

TEST_F(MouseTest, ReadGivesTheButtonWordTheHostHolds) {
  // Read polls, so after a few idle polls it waits and the next step arrives.
  HeadlessHost H;
  H.Move(12, 34).Press(3);
  std::int16_t Buttons = 0, X = 0, Y = 0;
  RunHeadless(H, [&] {
    while (Buttons == 0) MouseRead(Buttons, X, Y);
    return 0;
  });
  EXPECT_EQ(Buttons, 3);
  EXPECT_EQ(X, 12);
  EXPECT_EQ(Y, 34);
}

TEST_F(MouseTest, AButtonPressedAndReleasedBetweenTwoReadsIsReadDownOnce) {
  // A host brings its events in batches, so a quick click can go down and up before the program
  // reads the driver again; the read still sees the button down, as a poll at the press would.
  struct Case {
    const char* Name;
    int HeldBefore;
    std::vector<int> Posted;  // button words posted between two reads
    int FirstRead;
    int SecondRead;
  };
  const Case Cases[] = {
      {"left click", 0, {1, 0}, 1, 0},
      {"right click", 0, {2, 0}, 2, 0},
      {"two left clicks", 0, {1, 0, 1, 0}, 1, 0},
      {"right click with the left held", 1, {3, 1}, 3, 1},
      {"left released and pressed again", 1, {0, 1}, 1, 1},
      {"left pressed and held", 0, {1}, 1, 1},
      {"left released", 1, {0}, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ResetMouseDriverState();
    std::int16_t Buttons = -1, X = 0, Y = 0;
    PostMouseButtons(C.HeldBefore);
    MouseRead(Buttons, X, Y);
    ASSERT_EQ(Buttons, C.HeldBefore);
    for (const int Word : C.Posted) PostMouseButtons(Word);
    MouseRead(Buttons, X, Y);
    EXPECT_EQ(Buttons, C.FirstRead);
    MouseRead(Buttons, X, Y);
    EXPECT_EQ(Buttons, C.SecondRead);
  }
  // A reset forgets a press that nobody read.
  PostMouseButtons(1);
  PostMouseButtons(0);
  std::uint8_t Present = 0;
  std::uint16_t ButtonCount = 0;
  MouseReset(Present, ButtonCount);
  std::int16_t Buttons = -1, X = 0, Y = 0;
  MouseRead(Buttons, X, Y);
  EXPECT_EQ(Buttons, 0);
}

TEST_F(MouseTest, EachCallSetsOnlyItsRegistersAndTheRestKeepTheirValues) {
  MouseRegisters.BP = 0x1111;
  MouseRegisters.SI = 0x2222;
  MouseRegisters.DI = 0x3333;
  MouseRegisters.DS = 0x4444;
  MouseRegisters.ES = 0x5555;
  MouseRegisters.Flags = 0x0246;

  MouseMoveTo(10, 20);
  EXPECT_EQ(MouseRegisters.AX, 4);
  MouseShow();  // takes AX alone: CX and DX still hold the move's coordinates
  EXPECT_EQ(MouseRegisters.AX, 1);
  EXPECT_EQ(MouseRegisters.CX, 10);
  EXPECT_EQ(MouseRegisters.DX, 20);
  MouseHide();
  EXPECT_EQ(MouseRegisters.AX, 2);
  EXPECT_EQ(MouseRegisters.CX, 10);

  PostMouseMotion(300, 200);
  std::int16_t Buttons = -1, X = 0, Y = 0;
  MouseRead(Buttons, X, Y);
  EXPECT_EQ(MouseRegisters.AX, 3);  // function 3 leaves AX as it was
  EXPECT_EQ(MouseRegisters.BX, 0);
  EXPECT_EQ(MouseRegisters.CX, 300);
  EXPECT_EQ(MouseRegisters.DX, 200);

  std::uint8_t Present = 0;
  std::uint16_t ButtonCount = 0;
  MouseReset(Present, ButtonCount);
  EXPECT_EQ(MouseRegisters.AX, 0xFFFF);
  EXPECT_EQ(MouseRegisters.BX, 2);
  EXPECT_EQ(MouseRegisters.CX, 300);  // the reset does not touch CX and DX
  EXPECT_EQ(MouseRegisters.DX, 200);

  EXPECT_EQ(MouseRegisters.BP, 0x1111);
  EXPECT_EQ(MouseRegisters.SI, 0x2222);
  EXPECT_EQ(MouseRegisters.DI, 0x3333);
  EXPECT_EQ(MouseRegisters.DS, 0x4444);
  EXPECT_EQ(MouseRegisters.ES, 0x5555);
  EXPECT_EQ(MouseRegisters.Flags, 0x0246);
}

TEST_F(MouseTest, OtherInterruptsAndUnknownFunctionsChangeNothing) {
  MouseShow();
  Registers Regs;
  Regs.AX = 2;  // "hide", but sent to DOS instead of the mouse driver
  Regs.BX = 9;
  Intr(0x21, Regs);
  EXPECT_EQ(Regs.AX, 2);
  EXPECT_EQ(Regs.BX, 9);
  EXPECT_TRUE(MouseDriver().Visible());

  Regs.AX = 0x0021;  // a driver function the game never calls
  Intr(0x33, Regs);
  EXPECT_EQ(Regs.AX, 0x0021);
  EXPECT_EQ(Regs.BX, 9);
  EXPECT_TRUE(MouseDriver().Visible());
}

}  // namespace
