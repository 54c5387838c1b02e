// The elapsed-time clock of the status line: reset when a game or a new field begins, read and
// redrawn at the start of every event-handler call, and still between events.
#include "screen/clock.h"

#include "menu/tables.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "screen/cells.h"

std::uint16_t ClockHours = 0, ClockMinutes = 0, ClockSeconds = 0;
std::uint64_t ClockElapsedSeconds = 0;

namespace {

std::uint64_t ClockStart = 0;

}  // namespace

void ResetClock() {
  ClockStart = SteadyMilliseconds();
}

void RefreshClock() {
  // Read like a time of day: whole seconds, and the hours wrap after 23:59:59.
  const std::uint64_t Elapsed = (SteadyMilliseconds() - ClockStart) / 1000;
  ClockElapsedSeconds = Elapsed;
  ClockHours = static_cast<std::uint16_t>(Elapsed / 3600 % 24);
  ClockMinutes = static_cast<std::uint16_t>(Elapsed / 60 % 60);
  ClockSeconds = static_cast<std::uint16_t>(Elapsed % 60);

  // The bar starts at x = 508, the centre of the hours, so the left half of the first hour digit
  // (x 500 to 507) is drawn over without being cleared first.
  SetFillPattern(SolidPattern, 8);
  Bar(508, 0, 600, 30);
  SetFillPattern(SolidPattern, SchemeColour);
  SetColor(15);
  OutTextXY(508, 16, TwoDigitText(ClockHours));
  OutTextXY(520, 16, ":");
  OutTextXY(532, 16, TwoDigitText(ClockMinutes));
  OutTextXY(544, 16, ":");
  OutTextXY(556, 16, TwoDigitText(ClockSeconds));
}

std::string TwoDigitText(std::uint16_t Value) {
  std::string Text = std::to_string(Value);
  if (Text.size() == 1) Text.insert(Text.begin(), '0');
  return Text;
}
