// Running a piece of the game on the headless host with the graphics screen on, either as the
// game loop draws (left-justified text) or as inside a handler call, where the menu engine has
// centred text in force.
#pragma once

#include <functional>

#include "platform/graph.h"
#include "platform/headless/headless_host.h"

// A Body that waits for input takes it from Script.
inline HeadlessResult RunWithGraphics(HeadlessHost& Script, bool InsideHandler,
                                      const std::function<void()>& Body) {
  return RunHeadless(Script, [&] {
    int Driver = Detect;
    int Mode = 0;
    InitGraph(Driver, Mode, "");
    if (InsideHandler) SetTextJustify(CenterText, TopText);
    Body();
    return 0;
  });
}

inline HeadlessResult RunInHandler(HeadlessHost& Script, const std::function<void()>& Body) {
  return RunWithGraphics(Script, true, Body);
}

inline HeadlessResult RunInHandler(const std::function<void()>& Body) {
  HeadlessHost Script;
  return RunWithGraphics(Script, true, Body);
}
