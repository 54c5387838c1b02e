// The elapsed-time clock of the status line. It is reset when a game or a new field begins and
// read only at the start of every event-handler call; between events the display stands still.
#pragma once

#include <cstdint>
#include <string>

// The last reading: hours modulo 24, minutes, seconds.
extern std::uint16_t ClockHours, ClockMinutes, ClockSeconds;
// The same reading in whole seconds, with no day taken off: the time a best time records. A game
// of a day and 2 s shows 00:00:02 but has lasted 86402 s.
extern std::uint64_t ClockElapsedSeconds;

void ResetClock();
void RefreshClock();
// 7 gives "07", 42 "42", 123 "123".
std::string TwoDigitText(std::uint16_t Value);
