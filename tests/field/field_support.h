// The fixture of the minefield tests: the small boards, the globals reset to a fresh field, and a
// run on the headless host with graphics on (the rules draw as they go).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "field/boards.h"
#include "platform/headless/headless_host.h"
#include "support/fresh_field.h"
#include "support/in_handler.h"

// Every test starts from the state of a fresh field: an 8 x 8 field with 10 mines, nothing built.
class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFromFreshField(); }

  HeadlessResult RunDrawing(const std::function<void()>& Body) { return RunInHandler(Host, Body); }

  HeadlessHost Host;
};
